// The data folder's lock as every mover takes it: a stop ends the wait with its own type and
// nothing moves; a folder that cannot be used fails as a failure, whatever the stop says.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../Clean/CleanFixtures.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::group;
using testing_support::makeFile;
using testing_support::scanOf;

namespace {

class DataFolderTest : public ::testing::Test, protected testing_support::CleanHome {};

// How a call ended: "stopped", "failed: <message>" or "took the lock".
std::string ending(const std::function<void()>& call) {
  try {
    call();
  } catch (const DataFolder::StoppedWaiting&) {
    return "stopped";
  } catch (const ZwilError& e) {
    return std::string("failed: ") + e.what();
  }
  return "took the lock";
}

}  // namespace

TEST_F(DataFolderTest, AStopEndsTheWaitOfEveryMoverByItsTypeAndNothingMoves) {
  const FileEntry keeper = makeFile(home.work() / "a/keep", "same");
  const FileEntry extra = makeFile(home.work() / "b/extra", "same");
  const ScanResult scan = scanOf({group(1, keeper, {extra})});
  const Cleaner::Outcome first = Cleaner::trash(scan, CleanOptions{}, store);
  ASSERT_EQ(first.moved, 1);
  const Stop stopNow = [] { return true; };

  const DataFolder::ChangeLock other(store.base, {});
  struct Case {
    const char* mover;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"the lock itself", [&] { const DataFolder::ChangeLock taken(store.base, stopNow); }},
      {"a cleanup", [&] { Cleaner::trash(scan, CleanOptions{}, store, stopNow); }},
      {"an undo", [&] { Cleaner::undoDetailed(std::nullopt, store, stopNow); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mover);
    std::string message;
    try {
      c.call();
    } catch (const DataFolder::StoppedWaiting& e) {
      message = e.what();
    }
    // The user still reads what happened, as before.
    EXPECT_EQ(message, "Stopped while waiting for the data folder " + store.base.string() + ".");
  }
  // The extra stays in the Trash, the journal still offers it back.
  EXPECT_FALSE(fs::exists(extra.path));
  ASSERT_TRUE(store.lastJournal());
  EXPECT_EQ(store.lastJournal()->second.id, first.journal->id);
}

TEST_F(DataFolderTest, AFolderThatCannotBeUsedIsAFailureNotAStop) {
  const Stop stopNow = [] { return true; };
  const fs::path open = home.root() / "open-data";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  const fs::path file = home.root() / "a-file";
  testing_support::writeFile(file, "");
  struct Case {
    const char* name;
    fs::path base;
    std::string expected;
  };
  const Case cases[] = {
      {"a folder others may write", open,
       "failed: Cannot use the data folder: " + open.string() +
           " may be changed by other users. Use a folder of your own that only you can write (or "
           "set ZWILBRUMO_HOME)."},
      {"a file in its place", file, "failed: "},
      // A free lock is taken: the stop only ends a wait.
      {"a free folder", store.base, "took the lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ended = ending([&] { const DataFolder::ChangeLock taken(c.base, stopNow); });
    EXPECT_TRUE(ended.starts_with(c.expected)) << ended;
  }
}

// A single try takes a free lock, answers at once while another holds it, and fails like the
// lock itself when the folder cannot be used.
TEST_F(DataFolderTest, ASingleTryTakesAFreeLockAndNeverWaits) {
  {
    const std::optional<DataFolder::ChangeLock> first = DataFolder::ChangeLock::tryNow(store.base);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(DataFolder::ChangeLock::tryNow(store.base).has_value());
    EXPECT_EQ(ending([&] { const DataFolder::ChangeLock taken(store.base, [] { return true; }); }),
              "stopped");
  }
  // The lock went with the one that held it.
  EXPECT_TRUE(DataFolder::ChangeLock::tryNow(store.base).has_value());

  const fs::path open = home.root() / "open-data";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  EXPECT_TRUE(ending([&] {
                DataFolder::ChangeLock::tryNow(open);
              }).starts_with("failed: Cannot use the data folder: " + open.string()));
}
