// Cost of a cleanup of N files into the desktop Trash, journal included (one record appended per
// move, the stored form written once at the end). Run: cmake -DZWIL_BENCH=ON, then
// build/bench/cleaner_bench. The whole path as a user meets it, against `gio trash`, is
// bench/cleaner_scale.sh (see cleaner_bench.md).
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Platform/FileFacts.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

// Writes the file first and then reads size, inode, device and times back with lstat, so the entry
// matches what is on disk when the cleanup meets it.
FileEntry makeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path) << content;
  struct stat st {};
  ::lstat(path.c_str(), &st);
  FileEntry e;
  e.path = path.string();
  e.size = st.st_size;
  e.inode = st.st_ino;
  e.device = platform::recordedDevice(st.st_dev);
  e.modified = dateFromMillis(platform::timestampMillis(st.st_mtim));
  e.exactTimes = platform::exactTimesOf(st);
  return e;
}

// Each pass rebuilds n pairs of keeper and copy with the clock paused, so the time reported is
// that of Cleaner::trash.
void BM_Cleanup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "zwilbench-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  ::setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
  const ZwilStore store(root / "data");
  for (auto _ : state) {
    state.PauseTiming();
    // XDG_DATA_HOME points here, so removing it empties the Trash and no pass meets names left by
    // the one before.
    fs::remove_all(root / "share");
    fs::remove_all(root / "data");
    fs::remove_all(root / "work");
    fs::create_directories(root / "work/keep");
    fs::create_directories(root / "work/Photos Backup/2024 trip");
    ScanResult scan;
    for (int i = 0; i < n; ++i) {
      DupGroup g;
      g.id = i + 1;
      // Both files of a pair hold the index as text: for i = 12 each is the two bytes "12", and no
      // other pair has that content.
      g.keeper = makeFile(root / "work/keep" / ("IMG_" + std::to_string(i) + ".jpg"), std::to_string(i));
      g.others.push_back(
          makeFile(root / "work/Photos Backup/2024 trip" / ("IMG_" + std::to_string(i) + ".jpg"), std::to_string(i)));
      scan.groups.push_back(std::move(g));
    }
    state.ResumeTiming();
    auto outcome = Cleaner::trash(scan, {}, store);
    benchmark::DoNotOptimize(outcome);
    // Each group has one copy besides its keeper, so n groups must give n moves.
    if (outcome.moved != n) state.SkipWithError("not every file moved");
    // Looking up the journal's size is not part of the cleanup, so the clock stops for it.
    state.PauseTiming();
    state.counters["journal_bytes"] = static_cast<double>(fs::file_size(store.undoFolder() / (outcome.journal->id + ".json")));
    state.ResumeTiming();
  }
  // kIsRate divides by CPU time here, as UseRealTime is not set: 1000 files in 0.5 s of it show as
  // 2000 files/s.
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  fs::remove_all(root);
}

}  // namespace

// One iteration per size keeps the library from repeating the costly untimed setup to fill its
// minimum time.
BENCHMARK(BM_Cleanup)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
