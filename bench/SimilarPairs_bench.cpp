// The banded pair search over random 64-bit hashes: pairs found per second of search, by number
// of hashes and distance. Random hashes are the easy case for the bands (photo hashes cluster).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ZwilCore/Engine/Similar/SimilarStage.h"

namespace {

void BM_SimilarPairs(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const int d = static_cast<int>(state.range(1));
  std::mt19937_64 random(42);
  std::vector<uint64_t> hashes(n);
  for (uint64_t& h : hashes) h = random();
  size_t pairs = 0;
  for (auto _ : state) pairs = zwil::Similar::similarPairs(hashes, d).size();
  state.counters["pairs"] = static_cast<double>(pairs);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

}  // namespace

BENCHMARK(BM_SimilarPairs)
    ->ArgsProduct({{10'000, 50'000}, {0, 5, 10, 15}})
    ->ArgNames({"hashes", "distance"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
