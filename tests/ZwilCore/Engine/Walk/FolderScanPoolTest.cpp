#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Descriptor.h"
#include "Platform/MountTable.h"
#include "ZwilCore/Engine/DescriptorBudget.h"
#include "ZwilCore/Engine/Walk/FolderScanPool.h"
#include "ZwilCore/Engine/Walk/Walk.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/TempHome.h"

using namespace zwil;
namespace fs = std::filesystem;
using testing_support::writeFile;

namespace {

// What differs between a walk that reads every folder itself and one with readers working
// ahead of it; empty when nothing does.
std::string readAheadChanges(const fs::path& root, const ScanOptions& options) {
  const auto walk = [&](unsigned readers) {
    return walkWithMounts({root.string()}, options, {}, platform::MountTable::current(), readers);
  };
  const WalkResult alone = walk(0);
  const WalkResult ahead = walk(3);
  if (!(alone.stats == ahead.stats)) return "stats differ";
  if (alone.files.size() != ahead.files.size()) return "file counts differ";
  for (std::size_t i = 0; i < alone.files.size(); ++i) {
    const FileEntry& a = alone.files[i];
    const FileEntry& b = ahead.files[i];
    if (a.path != b.path || a.size != b.size || a.inode != b.inode || a.kind != b.kind ||
        a.cloudSync != b.cloudSync)
      return "file " + std::to_string(i) + ": " + a.path + " / " + b.path;
  }
  return alone.files.empty() ? "nothing listed" : "";
}

TEST(FolderScanPool, WalkIsTheSameWithAndWithout) {
  testing_support::TempHome home;
  const fs::path w = home.work();
  const auto skips = [](const fs::path& r) {
    writeFile(r / "a.txt", "a");
    writeFile(r / ".hidden/h.txt", "h");
    writeFile(r / "Tool.app/inside.txt", "p");
    writeFile(r / "web/node_modules/dep/i.js", "d");
    writeFile(r / "proj/.git/HEAD", "g");
    writeFile(r / "proj/src/main.c", "m");
    writeFile(r / "ex/skipped.txt", "e");
    writeFile(r / "Dropbox/sync.txt", "c");
    writeFile(r / "caf\xc3\xa9/n.txt", "n");
    fs::create_symlink(r / "a.txt", r / "file-link");
    fs::create_directory_symlink(r / "proj", r / "folder-link");
    fs::create_directory_symlink(r, r / "Dropbox/loop");
    fs::create_hard_link(r / "a.txt", r / "Dropbox/a-again.txt");
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 3; ++j)
        writeFile(r / "wide" / ("f" + std::to_string(i)) / ("g" + std::to_string(j)) / "x.bin",
                  std::to_string(i * 3 + j));
  };
  const auto comb = [](const fs::path& r) {
    fs::path p = r;
    for (int i = 0; i < 150; ++i) {
      writeFile(p / "tooth" / "t.txt", std::to_string(i));
      p /= "spine";
    }
  };
  // More folders than the readers may hold ahead of the walk, so they stop and start again.
  const auto many = [](const fs::path& r) {
    for (int i = 0; i < 60; ++i)
      for (int j = 0; j < 40; ++j)
        fs::create_directories(r / ("p" + std::to_string(i)) / ("q" + std::to_string(j)));
    writeFile(r / "p59/q39/last.txt", "z");
    writeFile(r / "p0/q0/first.txt", "z");
  };
  ScanOptions all;
  all.includeHidden = all.includeProjects = true;
  ScanOptions excluding;
  excluding.exclude = {(w / "skips/ex").string(), (w / "skips/wide/f7").string()};
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    ScanOptions options;
  } cases[] = {
      {"skips", skips, {}}, {"skips", skips, all}, {"skips", skips, excluding},
      {"comb", comb, {}},   {"many", many, {}},
  };
  for (const auto& c : cases) {
    const fs::path root = w / c.name;
    if (!fs::exists(root)) c.make(root);
    EXPECT_EQ(readAheadChanges(root, c.options), "") << c.name;
  }
}

TEST(FolderScanPool, WalkIsTheSameWithAndWithoutAsAnOrdinaryUser) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  writeFile(root / "ok.txt", "ok");
  for (int i = 0; i < 8; ++i)
    writeFile(root / ("locked" + std::to_string(i)) / "in" / "x.txt", "x");
  writeFile(root / "noSearch/sub/inside.txt", "x");
  writeFile(root / "secret.txt", "s");
  writeFile(root / "searchOnly/.git/HEAD", "x");
  writeFile(root / "searchOnly/sub/y.txt", "y");
  writeFile(root / "open/deeper/z.txt", "z");
  testing_support::handOver(root.string());
  for (int i = 0; i < 8; ++i)
    fs::permissions(root / ("locked" + std::to_string(i)), fs::perms::none);
  fs::permissions(root / "noSearch",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(root / "secret.txt", fs::perms::none);
  fs::permissions(root / "searchOnly", fs::perms::owner_exec);
  EXPECT_EQ(testing_support::runAsUnprivileged([&] { return readAheadChanges(root, {}); }), "");
}

// Readers never cross a mount point from their base: the walk opens the folder there itself
// and hands it to them as a new base, so what lies below is still read ahead and still listed.
TEST(FolderScanPool, WalkCrossesAMountPointTheSameWay) {
  if (getuid() != 0) GTEST_SKIP() << "mounting needs root";
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  writeFile(root / "before/a.txt", "a");
  fs::create_directories(root / "volume");
  writeFile(root / "after/b.txt", "b");
  const std::string result = testing_support::runInChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", (root / "volume").c_str(), "tmpfs", 0, "mode=0755") != 0)
      return "skip";
    for (int i = 0; i < 30; ++i)
      writeFile(root / "volume" / ("d" + std::to_string(i)) / "deeper" / "c.txt",
                std::to_string(i % 3));
    const WalkResult ahead =
        walkWithMounts({root.string()}, {}, {}, platform::MountTable::current(), 3);
    if (ahead.files.size() != 32) return "listed " + std::to_string(ahead.files.size()) + " files";
    return readAheadChanges(root, {});
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, "");
}

// A process that may start no more threads still walks everything: the walk reads every folder
// itself.
TEST(FolderScanPool, WalkWithoutThreadsToSpare) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  for (int i = 0; i < 20; ++i) writeFile(root / ("d" + std::to_string(i)) / "e" / "f.txt", "x");
  testing_support::handOver(root.string());
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    const rlimit none{1, 1};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return "setrlimit failed";
    try {
      std::thread([] {}).join();
      return "skip";
    } catch (const std::system_error&) {
    }
    const WalkResult r =
        walkWithMounts({root.string()}, {}, {}, platform::MountTable::current(), 3);
    if (r.files.size() != 20) return "listed " + std::to_string(r.files.size()) + " files";
    return readAheadChanges(root, {});
  });
  if (result == "skip") GTEST_SKIP() << "threads are not limited here";
  EXPECT_EQ(result, "");
}

// Readers keep folders open for the folders below them only within the descriptor budget, which
// leaves room for the rest of the program: a broad tree under a low limit, held while the readers
// are at as many folders as they may read ahead, so that they would keep every one of them open,
// finds the budget spent, not overrun, the program still able to open files, and is listed whole,
// nothing counted as unreadable for want of a descriptor.
TEST(FolderScanPool, WalkWithFewDescriptorsToSpare) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "broad";
  constexpr int kTop = 120;
  constexpr int kBelow = 4;
  for (int i = 0; i < kTop; ++i)
    for (int j = 0; j < kBelow; ++j)
      writeFile(root / ("d" + std::to_string(i)) / ("e" + std::to_string(j)) / "f.txt",
                std::to_string(i * kBelow + j));
  const std::string result = testing_support::runInChild([&]() -> std::string {
    static std::mutex mutex;
    static std::condition_variable changed;
    static int reads = 0;
    beforeWorkerReadsForTests = [](const std::string&) {
      std::lock_guard lock(mutex);
      ++reads;
      changed.notify_all();
    };
    // Fewer than the readers may hold read ahead, and several times the budget.
    constexpr int kHeldReads = 300;
    bool held = false;
    std::string atTheHold;
    const Stop holdFirst = [&] {
      std::unique_lock lock(mutex);
      if (held || reads == 0) return false;  // not before the readers have started
      held = true;
      changed.wait_for(lock, std::chrono::seconds(60), [] { return reads >= kHeldReads; });
      const DescriptorBudget& budget = DescriptorBudget::process();
      if (budget.taken() > budget.size() || budget.taken() < budget.size() / 2)
        atTheHold =
            "taken " + std::to_string(budget.taken()) + " of " + std::to_string(budget.size());
      // The rest of the program's room.
      std::vector<platform::Descriptor> others;
      for (int i = 0; i < 16; ++i) {
        others.push_back(platform::Descriptor::opened(open("/", O_RDONLY | O_CLOEXEC)));
        if (!others.back().open()) atTheHold += " no room left";
      }
      return false;
    };
    const rlimit few{96, 96};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return "setrlimit failed";
    const WalkResult r =
        walkWithMounts({root.string()}, {}, holdFirst, platform::MountTable::current(), 4);
    beforeWorkerReadsForTests = nullptr;
    if (!held || !atTheHold.empty()) return "at the hold: " + atTheHold;
    if (r.files.size() != kTop * kBelow || r.stats.skippedUnreadable != 0)
      return "listed " + std::to_string(r.files.size()) + ", unreadable " +
             std::to_string(r.stats.skippedUnreadable);
    return readAheadChanges(root, {});
  });
  EXPECT_EQ(result, "");
}

// A tree that needs many more open folders than a process under a low limit may hold, walked with
// the default readers under a soft limit of 256: listed whole, as without readers, and no folder
// blamed for the process's own limit; with the readers at their own pace, and with readers slow on
// the top folders (as on a busy machine), so that the walk reads the folders below them itself
// while nothing is taken from the readers' queue. Its names repeat from level to level, so a folder
// opened from an ancestor by a path that lost a folder between would be another folder that
// exists.
TEST(FolderScanPool, AWideDeepTreeUnderALowOpenFilesLimitIsListedWhole) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "wide";
  static fs::path top;
  constexpr int kTop = 30;
  constexpr int kMiddle = 120;
  constexpr int kLeaves = 2;
  for (int i = 0; i < kTop; ++i)
    for (int j = 0; j < kMiddle; ++j)
      for (int k = 0; k < kLeaves; ++k)
        writeFile(root / ("n" + std::to_string(i)) / ("n" + std::to_string(j)) /
                      ("n" + std::to_string(k)) / "f.txt",
                  std::to_string((i * kMiddle + j) * kLeaves + k));
  fs::path spine = root / "spine";
  for (int i = 0; i < 300; ++i) {
    writeFile(spine / "side" / "s.txt", "s" + std::to_string(i));
    spine /= "next";
  }
  top = fs::canonical(root);  // as the walk names it
  const std::string result = testing_support::runInChild([&]() -> std::string {
    const rlimit low{256, 256};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return "setrlimit failed";
    const auto walk = [&](unsigned readers) {
      return walkWithMounts({root.string()}, {}, {}, platform::MountTable::current(), readers);
    };
    const WalkResult alone = walk(0);
    constexpr std::size_t kFiles = kTop * kMiddle * kLeaves + 300;
    if (alone.files.size() != kFiles || alone.stats.skippedUnreadable != 0)
      return "alone: listed " + std::to_string(alone.files.size());
    for (int round = 0; round < 3; ++round) {
      beforeWorkerReadsForTests = round > 0 ? +[](const std::string& path) {
        if (fs::path(path).parent_path() == top)
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
      } : nullptr;
      const WalkResult ahead = walk(defaultWalkReaders());
      beforeWorkerReadsForTests = nullptr;
      if (!(ahead.stats == alone.stats))
        return "round " + std::to_string(round) + ": listed " + std::to_string(ahead.files.size()) +
               ", unreadable " + std::to_string(ahead.stats.skippedUnreadable);
      for (std::size_t i = 0; i < alone.files.size(); ++i)
        if (ahead.files[i].path != alone.files[i].path) return "file " + std::to_string(i);
    }
    return "";
  });
  EXPECT_EQ(result, "");
}

// A walk cancelled while it waits for a reader stops there and then, without waiting for the
// reader: the one reader is held in `a/sub` until the cancellation test answers true, and the walk
// is kept from reaching `a/sub` until the reader holds it, so it must wait there; the test answers
// true only once the walk waits.
TEST(FolderScanPool, AWalkWaitingForAReaderStopsWhenCancelled) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  for (int i = 0; i < 8; ++i)
    writeFile(root / "a" / "sub" / ("d" + std::to_string(i)) / "f.txt", "f");
  static struct {
    std::mutex mutex;
    std::condition_variable changed;
    std::string held;  // the folder the reader is held in
    bool waiting = false;
    bool released = false;
    bool releasedInTime = false;
  } reader;
  reader.held.clear();
  reader.waiting = reader.released = reader.releasedInTime = false;
  static constexpr auto kDeadline = std::chrono::seconds(60);
  static std::string sub;
  sub = (root / "a" / "sub").string();
  beforeWorkerReadsForTests = [](const std::string& path) {
    if (path != sub) return;
    std::unique_lock lock(reader.mutex);
    reader.held = path;
    reader.changed.notify_all();
    reader.releasedInTime =
        reader.changed.wait_for(lock, kDeadline, [] { return reader.released; });
  };
  walkWaitsForTests = [] {
    std::lock_guard lock(reader.mutex);
    if (!reader.held.empty()) reader.waiting = true;
  };
  int calls = 0;
  int afterTheWait = 0;
  const Stop cancelled = [&] {
    ++calls;
    std::unique_lock lock(reader.mutex);
    if (reader.waiting) {
      ++afterTheWait;
      reader.released = true;
      reader.changed.notify_all();
      return true;
    }
    // Not before the root is listed; after that, the walk goes on only once the reader holds
    // `a/sub`, which the walk or the reader queued on reading `a`.
    if (calls > 1) reader.changed.wait_for(lock, kDeadline, [] { return !reader.held.empty(); });
    return false;
  };
  std::string error;
  try {
    walkWithMounts({root.string()}, {}, cancelled, platform::MountTable::current(), 1);
  } catch (const ZwilError& e) {
    error = e.what();
  }
  beforeWorkerReadsForTests = nullptr;
  walkWaitsForTests = nullptr;
  EXPECT_EQ(error, "Scan cancelled.");
  EXPECT_EQ(afterTheWait, 1);
  EXPECT_TRUE(reader.releasedInTime);
}

// A reader opens a folder from an ancestor by a path along which it follows no symbolic link: a
// folder on that path swapped for a link, between the listing and the opening, is not entered
// through it. With no descriptor to spare, nothing below the root is kept open, so `a/b` is opened
// from the root by that path; the swap happens as a reader comes to `a/b` (and descriptors are
// given back to it then), which the walk reaches only after. The link leads to a folder below the
// root (what was `a/inner`), so the path does not leave it.
TEST(FolderScanPool, AFolderSwappedForALinkIsNotEnteredThroughIt) {
  testing_support::TempHome home;
  static struct {
    std::mutex mutex;
    std::condition_variable changed;
    fs::path root;
    std::string b;
    std::size_t held = 0;  // units of the budget kept from the walk
    bool swapped = false;
  } swap;
  beforeWorkerReadsForTests = [](const std::string& path) {
    std::lock_guard lock(swap.mutex);
    if (path != swap.b || swap.swapped) return;
    fs::rename(swap.root / "a", swap.root / "a-moved");
    fs::create_directory_symlink("a-moved/inner", swap.root / "a");
    DescriptorBudget::process().give(std::exchange(swap.held, 0));
    swap.swapped = true;
    swap.changed.notify_all();
  };
  // Some schedules have the walk come to `a/b` before any reader does: then it is tried again.
  bool tried = false;
  for (int attempt = 0; attempt < 5 && !tried; ++attempt) {
    const fs::path root = home.work() / ("tree" + std::to_string(attempt));
    writeFile(root / "a" / "b" / "mine.txt", "m");
    writeFile(root / "a" / "inner" / "b" / "decoy.txt", "d");
    DescriptorBudget& budget = DescriptorBudget::process();
    budget.fit();
    {
      std::lock_guard lock(swap.mutex);
      swap.root = root;
      swap.b = (root / "a" / "b").string();
      swap.swapped = false;
      swap.held = budget.size() - budget.taken() - 3;  // all but the walk's own
      ASSERT_TRUE(budget.tryTake(swap.held));
    }
    int calls = 0;
    const Stop waitForTheSwap = [&] {
      std::unique_lock lock(swap.mutex);
      if (++calls > 1)
        swap.changed.wait_for(lock, std::chrono::seconds(20), [] { return swap.swapped; });
      return false;
    };
    const WalkResult r =
        walkWithMounts({root.string()}, {}, waitForTheSwap, platform::MountTable::current(), 2);
    std::lock_guard lock(swap.mutex);
    budget.give(std::exchange(swap.held, 0));
    tried = swap.swapped;
    for (const FileEntry& f : r.files)
      EXPECT_EQ(f.path.find("a/b/decoy.txt"), std::string::npos) << f.path;
  }
  beforeWorkerReadsForTests = nullptr;
  EXPECT_TRUE(tried) << "no reader came to a/b";
}

// The walk takes a folder read ahead only for the entry it was read for: readers that choose other
// folders than the walk (here: packages the walk leaves out, and not every folder it enters) cost
// reading, never a folder listed under another's path.
TEST(FolderScanPool, ReadersChoosingOtherFoldersChangeNothing) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(i);
    writeFile(root / ("f" + n) / ("g" + n) / ("x" + n + ".txt"), n);
    writeFile(root / ("skip" + n) / ("h" + n) / ("y" + n + ".txt"), n);
    writeFile(root / ("Tool" + n + ".app") / ("in" + n) / ("z" + n + ".txt"), n);
  }
  workerEntersForTests = [](std::string_view name, bool enters) {
    if (name.ends_with(".app")) return true;
    if (name.starts_with("skip")) return false;
    return enters;
  };
  const std::string changes = readAheadChanges(root, {});
  workerEntersForTests = nullptr;
  EXPECT_EQ(changes, "");
}

// The walk's order: each folder comes after every folder before it in the walk and before every
// folder after it, however many entries each level has, while the code's 64 bits last (a first
// subfolder may tie with its parent, which is read before it is offered).
TEST(FolderScanPool, OrderFollowsTheWalk) {
  struct Met {
    uint64_t order;
    bool firstBelowTheLast;
  };
  std::vector<Met> walked;  // in the walk's order
  const std::function<void(uint64_t, int, int)> below = [&](uint64_t order, int bits, int depth) {
    if (depth == 3) return;
    const uint32_t widths[] = {12, 1000, 70000};
    bool first = true;
    for (uint32_t i : {0u, 1u, 2u, 7u, 8u, widths[depth] - 1, widths[depth]}) {
      const auto [code, used] = FolderScanPool::orderBelow(order, bits, i);
      walked.push_back({code, first && i == 0});
      first = false;
      below(code, used, depth + 1);
    }
  };
  below(0, 0, 0);
  for (std::size_t i = 1; i < walked.size(); ++i) {
    if (walked[i].firstBelowTheLast) EXPECT_LE(walked[i - 1].order, walked[i].order) << i;
    else EXPECT_LT(walked[i - 1].order, walked[i].order) << i;
  }
}

}  // namespace
