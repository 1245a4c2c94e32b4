// Times the photo find (find_photo_duplicates as the desktop application runs it) over a folder
// of pictures (bench/make_photo_library.cpp writes one), warm: the first find builds the
// catalogue in DATA, then the median of RUNS finds; the groups of the last find are printed so
// two builds can be compared. The machine's load is printed with the figures.
//
// usage: photo_find LIBRARY DATA [RUNS]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OstraCore/ActionRegistry.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Photos/PhotoGrouping.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;
using Clock = std::chrono::steady_clock;

namespace {

std::string load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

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

  auto find = [&] {
    const auto start = Clock::now();
    const std::string text = registry.run("find_photo_duplicates", {}).text;
    return std::pair{std::chrono::duration<double>(Clock::now() - start).count(), text};
  };
  const auto [first, firstText] = find();
  std::fprintf(stderr, "first find (builds the catalogue): %.2f s (load %s)\n", first,
               load().c_str());
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(find().first);
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "warm find: median %.3f s, fastest %.3f s, slowest %.3f s of %d (load %s)\n",
               times[times.size() / 2], times.front(), times.back(), runs, load().c_str());

  // Its parts, each the median of as many runs: the fetch, the grouping, the saving.
  std::vector<double> fetchTimes, groupTimes, saveTimes;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    const std::vector<PhotoAsset> assets =
        PhotoLibrary::fetch(store.base, std::nullopt, std::nullopt, {}, {});
    fetchTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    start = Clock::now();
    PhotoScanResult scan;
    scan.id = "photos-bench";
    scan.created = zwil::now();
    scan.scope = "photos";
    scan.scanned = static_cast<int64_t>(assets.size());
    scan.groups = PhotoGrouping::group(assets, true, 5);
    scan.rules = PhotoScanResult::currentRules;
    groupTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    start = Clock::now();
    store.savePhotos(scan);
    saveTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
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
