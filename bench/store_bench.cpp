// Saving and loading scans and journals in a real data folder on the machine's disk.
// Run: cmake -DZWIL_BENCH=ON ... && ./build/bench/store_bench

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

// A scan of `groups` exact groups of three files each, with realistic path lengths.
ScanResult makeScan(const std::string& id, int64_t groups, double created) {
  // Builds the input in memory from its arguments alone, so the same id, group count and time give
  // the same scan on each call, and sizes and timings can be compared between benchmarks.
  ScanResult r;
  r.id = id;
  r.created = dateFromMillis(created);
  r.roots = {"/home/user/Pictures", "/home/user/Downloads"};
  for (int64_t g = 0; g < groups; ++g) {
    DupGroup group;
    group.id = g + 1;
    for (int copy = 0; copy < 3; ++copy) {
      FileEntry e;
      // The folder name holds multi-byte UTF-8 letters, so encoding and decoding also meet text
      // outside ASCII.
      e.path = "/home/user/Pictures/Holidays 2024/Đà Lạt/IMG_" + std::to_string(g) + "_" +
               std::to_string(copy) + ".jpg";
      // The three copies of a group share one size, as identical files must, while the next group
      // is a byte larger.
      e.size = 2'400'000 + g;
      // Unique across the scan: group 2 gets inodes 6, 7 and 8. With one device for all files, a
      // repeated inode would describe hard links to one file.
      e.inode = static_cast<uint64_t>(g * 3 + copy);
      e.device = 2049;
      e.created = dateFromMillis(1.7e12 + static_cast<double>(g));
      e.modified = e.created;
      e.kind = FileEntry::Kind::image;
      if (copy == 0) group.keeper = e;
      else group.others.push_back(e);
    }
    group.reason = "Kept: oldest \u2014 likely the original.";
    r.groups.push_back(std::move(group));
  }
  // Kept in step with the loop above: 100 groups of one keeper and two others make 300 files.
  r.stats.files = groups * 3;
  return r;
}

// A scratch folder that lives as long as the object. The benchmarks declare it before their store,
// so it is destroyed after the store.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "zwilbench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a mutable
    // string.
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The scan must already be saved under this id, since file_size throws when the file does not
// exist.
int64_t fileBytes(const ZwilStore& store, const std::string& id) {
  return static_cast<int64_t>(fs::file_size(store.scansFolder() / (id + ".json")));
}

void BM_SaveScan(benchmark::State& state) {
  Folder folder;
  ZwilStore store(folder.path());
  ScanResult scan = makeScan("bench", state.range(0), 1.7e12);
  // Each iteration saves the same scan under the same id; building it stays outside the timed
  // loop.
  for (auto _ : state) store.save(scan);
  state.SetBytesProcessed(state.iterations() * fileBytes(store, "bench"));
}
BENCHMARK(BM_SaveScan)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadScanById(benchmark::State& state) {
  Folder folder;
  ZwilStore store(folder.path());
  store.save(makeScan("bench", state.range(0), 1.7e12));
  for (auto _ : state) benchmark::DoNotOptimize(store.load("bench"));
  state.SetBytesProcessed(state.iterations() * fileBytes(store, "bench"));
}
BENCHMARK(BM_LoadScanById)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same work through the JSON document, for comparison in one run.
void BM_EncodeScanByDocument(benchmark::State& state) {
  ScanResult scan = makeScan("bench", state.range(0), 1.7e12);
  int64_t bytes = 0;
  // The scan never changes, so the size from the last iteration holds for each of them.
  for (auto _ : state) bytes = static_cast<int64_t>(codec::dump(codec::encode(scan)).size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_EncodeScanByDocument)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EncodeScanDirect(benchmark::State& state) {
  ScanResult scan = makeScan("bench", state.range(0), 1.7e12);
  int64_t bytes = 0;
  for (auto _ : state) bytes = static_cast<int64_t>(codec::scanRecord(scan).size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_EncodeScanDirect)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecodeScanByDocument(benchmark::State& state) {
  // Made once, outside the timing, by the same call as in BM_DecodeScanDirect, so both decoders
  // read equal text.
  std::string text = codec::scanRecord(makeScan("bench", state.range(0), 1.7e12));
  for (auto _ : state) benchmark::DoNotOptimize(codec::decodeScanResult(codec::parse(text)));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeScanByDocument)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecodeScanDirect(benchmark::State& state) {
  std::string text = codec::scanRecord(makeScan("bench", state.range(0), 1.7e12));
  for (auto _ : state) benchmark::DoNotOptimize(codec::readScanRecord(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeScanDirect)->Arg(10000)->Unit(benchmark::kMillisecond);

// The desktop application's start: the newest of a full folder of 20 scans.
void BM_LoadLatestOfTwenty(benchmark::State& state) {
  Folder folder;
  ZwilStore store(folder.path());
  int64_t bytes = 0;
  for (int i = 0; i < 20; ++i) {
    std::string id = "scan-" + std::to_string(i);
    // Creation times lie 1 ms apart, so scan-19 is the newest.
    store.save(makeScan(id, state.range(0), 1.7e12 + i));
    bytes += fileBytes(store, id);
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.load("latest"));
  // The rate counts the bytes of all twenty files, not just those of the scan returned.
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LoadLatestOfTwenty)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Journals(benchmark::State& state) {
  Folder folder;
  ZwilStore store(folder.path());
  for (int64_t i = 0; i < state.range(0); ++i) {
    CleanupJournal j;
    j.id = "journal-" + std::to_string(i);
    j.created = dateFromMillis(1.7e12 + static_cast<double>(i));
    // With 500 journals of 50 moves the folder holds 25,000 moves.
    for (int m = 0; m < 50; ++m)
      j.moves.push_back({"/home/user/Downloads/file " + std::to_string(m) + ".pdf",
                         "/home/user/.local/share/Trash/files/file " + std::to_string(m) + ".pdf",
                         123456});
    store.record(j);
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.lastJournal());
}
BENCHMARK(BM_Journals)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
