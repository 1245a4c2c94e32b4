// A cleanup while the Trash is being emptied, as a user who empties the Trash in the file manager
// during a long cleanup meets it: the engine's cleanup of FILES identical pairs (found by the
// engine's own finder) runs while a thread empties the home Trash PASSES times, INTERVAL_MS apart,
// the way a file manager's emptier does (list info/, list files/, delete the listed .trashinfo
// files, then the listed items). Counts the items left in files/ without their .trashinfo once both
// have finished: the file manager does not show them. Then undoes the cleanup and counts the items
// undo left in the Trash although they lay there under the name the journal recorded. Every round
// has a fresh home, Trash and data folder under /tmp.
//
// usage: trash_emptier [ROUNDS=10] [FILES=10000] [PASSES=10] [INTERVAL_MS=300] [ORDER]
// ORDER: files-first (the default: files/ is listed before info/) or info-first; or rename: the
// Trash folder is renamed to Trash.old once, INTERVAL_MS into the cleanup, and the round counts
// what went into Trash.old and what undo then does.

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
           bool rename, const std::atomic<bool>& stop, Emptied& emptied) {
  for (int pass = 0; pass < passes; ++pass) {
    const auto wake = std::chrono::steady_clock::now() + interval;
    while (!stop.load() && std::chrono::steady_clock::now() < wake)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (stop.load()) return;
    if (rename) {
      std::error_code ec;
      fs::rename(trash, fs::path(trash.string() + ".old"), ec);
      ++emptied.passes;
      return;
    }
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
  const std::string order = argc > 5 ? argv[5] : "files-first";
  const bool filesFirst = order != "info-first";
  const bool rename = order == "rename";
  int total = 0;
  int totalLeft = 0;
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
    std::thread emptier(empty, trash, passes, interval, filesFirst, rename, std::cref(stop),
                        std::ref(emptied));
    const auto started = std::chrono::steady_clock::now();
    const ZwilStore store(ZwilStore::defaultBase());
    const Cleaner::Outcome outcome = Cleaner::trash(scan, {}, store);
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

    // Undo, and the items it left where the journal named them.
    const fs::path old(trash.string() + ".old");
    const long inOld = rename ? static_cast<long>(names(old / "files").size()) : 0;
    int there = 0, left = 0;
    long restored = -1, problems = 0;
    bool undone = false;
    if (outcome.journal) {
      for (const auto& move : outcome.journal->moves) there += fs::exists(fs::symlink_status(move.trashed));
      try {
        const Cleaner::UndoOutcome undo = Cleaner::undoDetailed(outcome.journal->id, store);
        restored = static_cast<long>(undo.restored);
        problems = static_cast<long>(undo.problems.size());
      } catch (const std::exception& e) {
        std::printf("undo failed: %s\n", e.what());
      }
      for (const auto& move : outcome.journal->moves) left += fs::exists(fs::symlink_status(move.trashed));
      const auto stored = store.journal(outcome.journal->id);
      undone = stored && stored->second.undone;
    }
    totalLeft += left;
    std::printf(
        "round %d: %lld moved in %.2f s; emptier passes %ld (deleted %ld .trashinfo, %ld items); "
        "items without .trashinfo %d; .trashinfo without item %d; undo: %ld restored, %ld lines, "
        "%d of %d items at their recorded place left there%s\n",
        round, static_cast<long long>(outcome.moved), seconds, emptied.passes, emptied.infos,
        emptied.items, withoutInfo, infoWithoutItem, restored, problems, left, there,
        undone ? ", marked undone" : ", still undoable");
    if (rename)
      std::printf("  renamed: %ld items in Trash.old; %zu lines, last: %s\n", inOld, outcome.skipped.size(),
                  outcome.skipped.empty() ? "-" : outcome.skipped.back().c_str());
    fs::remove_all(home, ec);
  }
  std::printf("items without .trashinfo in %d rounds: %d; items undo left at their recorded place: %d\n",
              rounds, total, totalLeft);
  return total == 0 ? 0 : 1;
}
