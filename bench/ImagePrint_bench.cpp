// Image prints per second, by format and number of worker threads, over the photos that
// bench/make_print_images.sh writes (folder in ZWIL_PRINT_IMAGES, default /tmp/zwil-print-images).
// Also compares a HEIC file's embedded thumbnail with decoding the image, one thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <time.h>
#include <vips/vips.h>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "ZwilCore/Engine/Similar/PrintPool.h"
#include "ZwilCore/Engine/Similar/SimilarStage.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

const char* kFormats[] = {"jpeg", "png", "webp", "heic"};

// CPU seconds used by all threads of the process: on a shared machine this says more than the
// wall clock about what a print costs.
double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void countCpu(benchmark::State& state, double cpuStart, size_t prints) {
  const double perPrint = (processCpu() - cpuStart) / static_cast<double>(state.iterations() * prints);
  state.counters["cpu_ms_per_print"] = perPrint * 1000.0;
}

std::vector<std::string> images(const std::string& format) {
  const char* env = std::getenv("ZWIL_PRINT_IMAGES");
  const fs::path dir = fs::path(env ? env : "/tmp/zwil-print-images") / format;
  std::vector<std::string> out;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Prints on `threads` workers with the stage's bounded lookahead.
void BM_Prints(benchmark::State& state) {
  const std::vector<std::string> files = images(kFormats[state.range(0)]);
  const unsigned threads = static_cast<unsigned>(state.range(1));
  if (files.empty()) return state.SkipWithError("no images: run bench/make_print_images.sh");
  state.SetLabel(kFormats[state.range(0)]);
  const double cpu = processCpu();
  for (auto _ : state) {
    PrintPool pool(threads);
    std::deque<std::future<PrintPool::Result>> pending;
    int good = 0;
    for (const std::string& f : files) {
      if (pending.size() >= 4 * threads) {
        good += pending.front().get().has_value();
        pending.pop_front();
      }
      pending.push_back(pool.submit(f));
    }
    for (auto& p : pending) good += p.get().has_value();
    if (good != static_cast<int>(files.size())) state.SkipWithError("an image gave no print");
  }
  countCpu(state, cpu, files.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The whole similar stage as find runs it, on its own choice of threads.
void BM_Stage(benchmark::State& state) {
  std::vector<FileEntry> entries;
  for (const std::string& f : images(kFormats[state.range(0)])) {
    FileEntry e;
    e.path = f;
    e.kind = FileEntry::Kind::image;
    entries.push_back(e);
  }
  if (entries.empty()) return state.SkipWithError("no images: run bench/make_print_images.sh");
  state.SetLabel(std::string(kFormats[state.range(0)]) + ", " +
                 std::to_string(PrintPool::workersFor(entries.size())) + " threads");
  for (auto _ : state) benchmark::DoNotOptimize(Similar::similarStage(entries, {}, {}, 5, {}, {}));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries.size()));
}

// What libvips' own thumbnail call costs on HEIC: it takes the embedded thumbnail when that is
// large enough.
void BM_HeicEmbeddedThumbnail(benchmark::State& state) {
  const std::vector<std::string> files = images("heic");
  if (files.empty()) return state.SkipWithError("no images: run bench/make_print_images.sh");
  Similar::pixelCount(files[0]);  // starts libvips the way the engine does
  const double cpu = processCpu();
  for (auto _ : state) {
    for (const std::string& f : files) {
      VipsImage* out = nullptr;
      if (vips_thumbnail(f.c_str(), &out, 96, "height", 96, "size", VIPS_SIZE_DOWN, nullptr) != 0)
        return state.SkipWithError("thumbnail failed");
      void* pixels = vips_image_write_to_memory(out, nullptr);
      g_free(pixels);
      g_object_unref(out);
    }
  }
  countCpu(state, cpu, files.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The engine's print, which decodes the image itself, one thread.
void BM_HeicDecoded(benchmark::State& state) {
  const std::vector<std::string> files = images("heic");
  if (files.empty()) return state.SkipWithError("no images: run bench/make_print_images.sh");
  const double cpu = processCpu();
  for (auto _ : state)
    for (const std::string& f : files) benchmark::DoNotOptimize(Similar::imagePrint(f));
  countCpu(state, cpu, files.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

}  // namespace

BENCHMARK(BM_Prints)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 4, 8}})
    ->ArgNames({"format", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Stage)->DenseRange(0, 3)->ArgName("format")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);
BENCHMARK(BM_HeicEmbeddedThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HeicDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
