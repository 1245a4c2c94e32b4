#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Photos/PhotoMoveRecord.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::TempHome;
using testing_support::writeFile;

// The record holds one move at a time: a shorter move written over a longer one is cut to its
// own length, so a deletion killed right after it leaves a record the next deletion can read,
// and the stray .trashinfo it names is removed.
TEST(PhotoMoveRecord, AShorterMoveOverALongerOneIsReadAndItsTrashInfoTidied) {
  TempHome home;
  const fs::path data = ZwilStore::defaultBase();
  { const DataFolder::ChangeLock made(data, {}); }
  const fs::path trash = platform::homeTrashDir();
  fs::create_directories(trash / "files");
  fs::create_directories(trash / "info");
  const std::string photo = (home.work() / "p.jpg").string();
  writeFile(photo, "picture");
  const std::string longer = (home.work() / std::string(200, 'l')).string() + ".jpg";
  const fs::path info = trash / "info" / "p.jpg.trashinfo";

  // A deletion killed after it reserved the photo's name: no destructor runs.
  const pid_t child = ::fork();
  if (child == 0) {
    platform::Trash bin;
    PhotoMoveRecord record(data, bin);
    record.intend(longer, (trash / "files" / fs::path(longer).filename()).string());
    record.intend(photo, (trash / "files/p.jpg").string());
    writeFile(info, "[Trash Info]\nPath=" + photo + "\nDeletionDate=2026-12-17T10:00:00\n");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(data / "photo-deletion.json"));
  ASSERT_TRUE(fs::exists(info));

  platform::Trash bin;
  PhotoMoveRecord::tidy(data, bin);
  EXPECT_FALSE(fs::exists(info));
  EXPECT_FALSE(fs::exists(data / "photo-deletion.json"));
  EXPECT_TRUE(fs::exists(photo));
}

}  // namespace
