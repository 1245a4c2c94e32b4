// The locks by which every mover holds its keepers and the files it moves: each lands only on the
// file looked at.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CleanFixtures.h"
#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

class FileHoldsTest : public ::testing::Test, protected CleanHome {
 protected:
  ~FileHoldsTest() override {
    afterLookForTests = nullptr;
    afterOpenForTests = nullptr;
  }
  FileEntry file(const std::string& relative, const std::string& content) const {
    return makeFile(home.work() / relative, content);
  }
  static inline std::string swapIn;  // the file the seam renames over the one looked at
  static inline std::string keeperPath;
  static inline void (*changeKeeper)(const std::string& path) = nullptr;
};

// Another file renamed over the one looked at, before it is opened, on the same file system: the
// lock would land on the newcomer, so the file counts as changed and nothing moves.
TEST_F(FileHoldsTest, TheLockIsTakenOnlyOnTheFileLookedAt) {
  const FileEntry keeper = file("k", "same");
  const FileEntry other = file("o", "same");
  writeFile(home.work() / "newcomer", "new!");
  swapIn = (home.work() / "newcomer").string();
  afterLookForTests = [](const std::string& path) {
    if (!swapIn.empty() && path.ends_with("/o")) {
      fs::rename(swapIn, path);
      swapIn.clear();
    }
  };
  const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(2, keeper, {other})}), {}, store);
  EXPECT_EQ(outcome.skipped,
            std::vector<std::string>{other.path + ": changed or gone since the scan"});
  EXPECT_EQ(outcome.moved, 0);
  EXPECT_EQ(readFile(other.path), "new!");
  EXPECT_EQ(readFile(keeper.path), "same");
}

// A keeper changed after it was opened and before its lock was taken is looked at again once
// locked: it no longer counts, and its group is skipped whole.
TEST_F(FileHoldsTest, AKeeperChangedBetweenItsLookAndItsLockSkipsItsGroup) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  };
  const Case cases[] = {
      {"rewritten with its time put back",
       [](const std::string& path) { rewriteKeepingTime(path, "SAME"); }},
      {"replaced by a rename", [](const std::string& path) { replaceByRename(path, "edited"); }},
      {"deleted", [](const std::string& path) { fs::remove(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry keeper = file("k", "same");
    const FileEntry other = file("o", "same");
    keeperPath = keeper.path;
    changeKeeper = c.change;
    afterOpenForTests = [](const std::string& path) {
      if (path == keeperPath && changeKeeper) std::exchange(changeKeeper, nullptr)(path);
    };
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(2, keeper, {other})}), {}, store);
    afterOpenForTests = nullptr;
    EXPECT_EQ(outcome.skipped, std::vector<std::string>{"group 2: the file to keep changed or is "
                                                        "gone " +
                                                        kDash + " skipped whole group"});
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_EQ(readFile(other.path), "same");
    fs::remove_all(home.work());
  }
}

// A file to move that is another name of a keeper the cleanup does not hold (another file took
// that keeper's name) takes its own lock: another mover that keeps it keeps it.
TEST_F(FileHoldsTest, OnlyAKeeperHeldExemptsItsOtherNamesFromTheLock) {
  const FileEntry kept = file("k2", "same");
  const FileEntry gone = file("k1", "same");
  fs::create_hard_link(gone.path, home.work() / "link");
  writeFile(home.work() / "replacement", "another");
  fs::rename(home.work() / "replacement", gone.path);
  // Seen after the rename: the name the file lost is a change of the file (its link count).
  const FileEntry link = entryFor(home.work() / "link");
  // Another mover keeps the link's file.
  const platform::Descriptor otherMover(::open(link.path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(otherMover.get(), LOCK_SH | LOCK_NB), 0);
  CleanOptions options;
  options.keepPaths = {kept.path, gone.path};
  const Cleaner::Outcome outcome =
      Cleaner::trash(scanOf({group(3, kept, {gone, link})}), options, store);
  EXPECT_EQ(outcome.skipped, std::vector<std::string>{link.path + ": in use by another cleanup " +
                                                      kDash + " not touched"});
  EXPECT_TRUE(there(link.path));
}

}  // namespace
