// Precision and recall of similar-image groups over the labelled photos that
// bench/make_quality_images.sh writes (folder in ZWIL_QUALITY_IMAGES, default
// /tmp/zwil-quality-images), for a sweep of similarity limits. A file's label is its name up to
// "__"; two files belong together when their labels are equal.
//
// Counted over pairs of files: a pair is found when both files land in one similar group.
// precision = true pairs found / pairs found; recall = true pairs found / true pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "ZwilCore/Engine/Similar/SimilarStage.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

std::string label(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.substr(0, name.find("__"));
}

std::vector<FileEntry> photos() {
  const char* env = std::getenv("ZWIL_QUALITY_IMAGES");
  const fs::path dir = env ? env : "/tmp/zwil-quality-images";
  std::vector<FileEntry> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find("__") == std::string::npos || name.find(".tmp.") != std::string::npos) continue;
    FileEntry f;
    f.path = e.path().string();
    f.size = static_cast<int64_t>(e.file_size());
    f.kind = FileEntry::Kind::image;
    out.push_back(f);
  }
  std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
  return out;
}

void BM_SimilarQuality(benchmark::State& state) {
  const std::vector<FileEntry> files = photos();
  if (files.empty()) return state.SkipWithError("no photos: run bench/make_quality_images.sh");
  const int similarity = static_cast<int>(state.range(0));
  std::vector<DupGroup> groups;
  for (auto _ : state) groups = Similar::similarStage(files, {}, {}, similarity, {}, {});

  // Low-detail images never group, by rule; recall among the comparable ones tells the rest.
  std::map<std::string, int64_t> perLabel;
  std::map<std::string, int64_t> comparablePerLabel;
  int64_t lowDetail = 0;
  for (const FileEntry& f : files) {
    ++perLabel[label(f.path)];
    const auto print = Similar::imagePrint(f.path);
    if (print && !print->lowDetail) {
      ++comparablePerLabel[label(f.path)];
    } else {
      ++lowDetail;
    }
  }
  int64_t truePairs = 0;
  for (const auto& [l, n] : perLabel) truePairs += n * (n - 1) / 2;
  int64_t comparablePairs = 0;
  for (const auto& [l, n] : comparablePerLabel) comparablePairs += n * (n - 1) / 2;

  int64_t found = 0;
  int64_t foundTrue = 0;
  int64_t mixedGroups = 0;
  for (const DupGroup& g : groups) {
    std::vector<std::string> labels{label(g.keeper.path)};
    for (const FileEntry& f : g.others) labels.push_back(label(f.path));
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j) {
        ++found;
        foundTrue += labels[i] == labels[j];
      }
    mixedGroups += std::any_of(labels.begin(), labels.end(),
                               [&](const std::string& l) { return l != labels[0]; });
  }
  // Per kind of near-duplicate: the share of copies grouped with their original.
  std::map<std::string, size_t> groupOf;
  for (size_t i = 0; i < groups.size(); ++i) {
    groupOf[groups[i].keeper.path] = i + 1;
    for (const FileEntry& f : groups[i].others) groupOf[f.path] = i + 1;
  }
  std::map<std::string, std::pair<int, int>> byVariant;  // variant -> (with original, all)
  for (const FileEntry& f : files) {
    const std::string name = fs::path(f.path).filename().string();
    const std::string variant = name.substr(name.find("__") + 2);
    if (variant.starts_with("orig")) continue;
    const std::string original =
        (fs::path(f.path).parent_path() / (label(f.path) + "__orig.jpg")).string();
    auto& [with, all] = byVariant[fs::path(variant).stem().string()];
    ++all;
    with += groupOf.contains(f.path) && groupOf[f.path] == groupOf[original];
  }
  for (const auto& [variant, counts] : byVariant)
    state.counters["with_original_" + variant] =
        static_cast<double>(counts.first) / static_cast<double>(counts.second);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["groups"] = static_cast<double>(groups.size());
  state.counters["mixed_groups"] = static_cast<double>(mixedGroups);
  state.counters["true_pairs"] = static_cast<double>(truePairs);
  state.counters["found_pairs"] = static_cast<double>(found);
  state.counters["precision"] = found ? static_cast<double>(foundTrue) / static_cast<double>(found) : 1.0;
  state.counters["low_detail_files"] = static_cast<double>(lowDetail);
  state.counters["recall_comparable"] =
      comparablePairs ? static_cast<double>(foundTrue) / static_cast<double>(comparablePairs) : 1.0;
  state.counters["recall"] = truePairs ? static_cast<double>(foundTrue) / static_cast<double>(truePairs) : 1.0;
}

}  // namespace

BENCHMARK(BM_SimilarQuality)
    ->Arg(0)->Arg(3)->Arg(5)->Arg(8)->Arg(10)->Arg(15)
    ->ArgName("similarity")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
