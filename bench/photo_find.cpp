// Times the photo find (find_photo_duplicates as the desktop application runs it) over a folder
// of pictures (bench/make_photo_library.cpp writes one), warm: the first find builds the
// catalogue in DATA, then the median of RUNS finds; the groups of the last find are printed so
// two builds can be compared. The machine's load is printed with the figures.
//
// usage: photo_find LIBRARY DATA [RUNS]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "OstraCore/ActionRegistry.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Photos/PhotoGrouping.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: photo_find LIBRARY DATA [RUNS]\n");
    return 2;
  }
  const std::string library = fs::canonical(argv[1]).string();
  fs::create_directories(argv[2]);
  const std::string data = fs::canonical(argv[2]).string();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  ::setenv("ZWILBRUMO_PHOTOS_LIBRARY", library.c_str(), 1);
  ::setenv("ZWILBRUMO_HOME", data.c_str(), 1);

  PhotoLibrary::PhotoQuestions questions;
  questions.access = [] { return platform::PhotoAccess::authorized; };
  const ZwilStore store(ZwilStore::defaultBase());
  const ostra::ActionRegistry registry = ZwilActions::appRegistry(questions, store);

  auto find = [&] { return secondsOf([&] { registry.run("find_photo_duplicates", {}); }); };
  const double first = find();
  std::fprintf(stderr, "first find (builds the catalogue): %.2f s (load %s)\n", first,
               loadAverage().c_str());
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(find());
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "warm find: median %.3f s, fastest %.3f s, slowest %.3f s of %d (load %s)\n",
               times[times.size() / 2], times.front(), times.back(), runs, loadAverage().c_str());

  // Its parts, each the median of as many runs: the fetch, the grouping, the saving.
  std::vector<double> fetchTimes, groupTimes, saveTimes;
  for (int i = 0; i < runs; ++i) {
    std::vector<PhotoAsset> assets;
    fetchTimes.push_back(secondsOf([&] {
      assets = PhotoLibrary::fetch(store.base, std::nullopt, std::nullopt, {}, {});
    }));
    PhotoScanResult scan;
    scan.id = "photos-bench";
    scan.scope = "photos";
    scan.rules = PhotoScanResult::currentRules;
    groupTimes.push_back(secondsOf([&] {
      scan.created = zwil::now();
      scan.scanned = static_cast<int64_t>(assets.size());
      scan.groups = PhotoGrouping::group(assets, true, 5);
    }));
    saveTimes.push_back(secondsOf([&] { store.savePhotos(scan); }));
    fs::remove(store.base / "photo-scans" / "photos-bench.json");
  }
  for (auto* t : {&fetchTimes, &groupTimes, &saveTimes}) std::sort(t->begin(), t->end());
  std::fprintf(stderr, "parts (medians): fetch %.3f s, grouping %.3f s, saving %.3f s\n",
               fetchTimes[fetchTimes.size() / 2], groupTimes[groupTimes.size() / 2],
               saveTimes[saveTimes.size() / 2]);

  // The groups of the newest scan, one per line: kind, keeper id, others' ids.
  const std::optional<PhotoScanResult> loaded = store.loadPhotos("latest");
  if (!loaded) return 1;
  const PhotoScanResult& scan = *loaded;
  std::fprintf(stderr, "%lld photos, %zu groups\n", static_cast<long long>(scan.scanned),
               scan.groups.size());
  for (const PhotoGroup& g : scan.groups) {
    std::string line = (g.kind == DupGroup::Kind::exact ? "exact " : "similar ") + g.keeper.id;
    for (const PhotoAsset& o : g.others) line += " " + o.id;
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
