// A cleanup while the Trash is being emptied, as a user who empties the Trash in the file manager
// during a long cleanup meets it: the engine's cleanup of FILES identical pairs (found by the
// engine's own finder) runs while a thread empties the home Trash PASSES times, INTERVAL_MS apart,
// the way a file manager's emptier does (list info/, list files/, delete the listed .trashinfo
// files, then the listed items). Counts the items left in files/ without their .trashinfo once both
// have finished: the file manager does not show them and undo cannot find them. Every round has a
// fresh home, Trash and data folder under /tmp.
//
// usage: trash_emptier [ROUNDS=10] [FILES=10000] [PASSES=10] [INTERVAL_MS=300] [ORDER]
// ORDER: files-first (the default: files/ is listed before info/) or info-first.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Trash.h"
#include "ProbeHome.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(dir);
  return out;
}

struct Emptied {
  long passes = 0;
  long infos = 0;
  long items = 0;
};

// Empties the Trash `passes` times, `interval` apart, while the cleanup runs: each pass lists both
// folders (files/ first with `filesFirst`, else info/ first), then deletes what it listed.
void empty(const fs::path& trash, int passes, std::chrono::milliseconds interval, bool filesFirst,
           const std::atomic<bool>& stop, Emptied& emptied) {
  for (int pass = 0; pass < passes; ++pass) {
    const auto wake = std::chrono::steady_clock::now() + interval;
    while (!stop.load() && std::chrono::steady_clock::now() < wake)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (stop.load()) return;
    std::vector<std::string> infos, items;
    if (filesFirst) items = names(trash / "files");
    infos = names(trash / "info");
    if (!filesFirst) items = names(trash / "files");
    for (const std::string& name : infos)
      emptied.infos += ::unlink((trash / "info" / name).c_str()) == 0;
    std::error_code ec;
    for (const std::string& name : items)
      emptied.items += fs::remove_all(trash / "files" / name, ec) > 0;
    ++emptied.passes;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
  const int passes = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::chrono::milliseconds interval(argc > 4 ? std::atoi(argv[4]) : 300);
  const bool filesFirst = argc <= 5 || std::string(argv[5]) != "info-first";
  int total = 0;
  for (int round = 1; round <= rounds; ++round) {
    const fs::path home = probeHome("trash-emptier");
    const fs::path work = home / "work";
    for (int i = 0; i < files; ++i) {
      const std::string content = "content of file " + std::to_string(i) + "\n";
      for (const char* side : {"keep", "copies"}) {
        fs::create_directories(work / side / std::to_string(i / 1000));
        std::ofstream(work / side / std::to_string(i / 1000) / ("f" + std::to_string(i) + ".txt"))
            << content;
      }
    }
    FindOptions options;
    options.keepIn = {(work / "keep").string()};
    const ScanResult scan = DuplicateFinder::find({work.string()}, options);
    const fs::path trash = platform::homeTrashDir();
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");

    std::atomic<bool> stop{false};
    Emptied emptied;
    std::thread emptier(empty, trash, passes, interval, filesFirst, std::cref(stop),
                        std::ref(emptied));
    const auto started = std::chrono::steady_clock::now();
    const Cleaner::Outcome outcome = Cleaner::trash(scan, {}, ZwilStore(ZwilStore::defaultBase()));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stop = true;
    emptier.join();

    int withoutInfo = 0;
    for (const std::string& name : names(trash / "files"))
      withoutInfo += !fs::exists(trash / "info" / (name + ".trashinfo"));
    int infoWithoutItem = 0;
    std::error_code ec;
    for (const std::string& name : names(trash / "info"))
      infoWithoutItem += !fs::exists(trash / "files" / name.substr(0, name.size() - 10), ec);
    total += withoutInfo;
    std::printf(
        "round %d: %lld moved in %.2f s; emptier passes %ld (deleted %ld .trashinfo, %ld items); "
        "items without .trashinfo %d; .trashinfo without item %d\n",
        round, static_cast<long long>(outcome.moved), seconds, emptied.passes, emptied.infos,
        emptied.items, withoutInfo, infoWithoutItem);
    fs::remove_all(home, ec);
  }
  std::printf("items without .trashinfo in %d rounds: %d\n", rounds, total);
  return total == 0 ? 0 : 1;
}
