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

#include "Platform/MountTable.h"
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

// Readers keep folders open for the folders below them only within a share of the descriptors the
// process may open: a broad tree under a low limit is still listed whole, nothing counted as
// unreadable for want of a descriptor. The walk is held, once the readers have started, until they
// have been at every folder, so they hold as many open as they would keep.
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
    bool held = false;
    const Stop holdFirst = [&] {
      std::unique_lock lock(mutex);
      if (held || reads == 0) return false;  // not before the readers have started
      held = true;
      // Every folder but the first and those below it, which the walk may have read itself.
      changed.wait_for(lock, std::chrono::seconds(60),
                       [] { return reads >= (kTop - 1) * (kBelow + 1); });
      return false;
    };
    const rlimit few{96, 96};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return "setrlimit failed";
    const WalkResult r =
        walkWithMounts({root.string()}, {}, holdFirst, platform::MountTable::current(), 4);
    beforeWorkerReadsForTests = nullptr;
    if (r.files.size() != kTop * kBelow || r.stats.skippedUnreadable != 0)
      return "listed " + std::to_string(r.files.size()) + ", unreadable " +
             std::to_string(r.stats.skippedUnreadable);
    return readAheadChanges(root, {});
  });
  EXPECT_EQ(result, "");
}

// A walk cancelled while it waits for a reader stops there and then, without waiting for the
// reader: the one reader is held in its first folder until the cancellation test answers true.
// The test is asked once before the root is listed; the walk then either waits for the reader at
// `sub` (asking it while it waits) or reads `sub` itself and asks after entering it, before it
// comes to the first folder below, which the reader holds. The third answer is the first true.
TEST(FolderScanPool, AWalkWaitingForAReaderStopsWhenCancelled) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  for (int i = 0; i < 8; ++i) writeFile(root / "sub" / ("d" + std::to_string(i)) / "f.txt", "f");
  static struct {
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool released = false;
    bool releasedInTime = false;
  } reader;
  reader.reading = reader.released = reader.releasedInTime = false;
  static constexpr auto kDeadline = std::chrono::seconds(60);
  beforeWorkerReadsForTests = [](const std::string&) {
    std::unique_lock lock(reader.mutex);
    if (reader.reading) return;
    reader.reading = true;
    reader.changed.notify_all();
    reader.releasedInTime =
        reader.changed.wait_for(lock, kDeadline, [] { return reader.released; });
  };
  int calls = 0;
  const Stop cancelled = [&] {
    if (++calls == 1) return false;
    std::unique_lock lock(reader.mutex);
    if (!reader.changed.wait_for(lock, kDeadline, [] { return reader.reading; }) || calls == 2)
      return false;
    reader.released = true;
    reader.changed.notify_all();
    return true;
  };
  std::string error;
  try {
    walkWithMounts({root.string()}, {}, cancelled, platform::MountTable::current(), 1);
  } catch (const ZwilError& e) {
    error = e.what();
  }
  beforeWorkerReadsForTests = nullptr;
  EXPECT_EQ(error, "Scan cancelled.");
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(reader.releasedInTime);
}

}  // namespace
