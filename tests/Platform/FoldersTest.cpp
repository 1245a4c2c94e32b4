/*
 * Checks the permission bits of newly created folder chains and the errors when a plain file is in
 * the way. Private folders get their exact mode under any umask, while the other mode lets the
 * umask take bits away. Folders that already exist keep their mode in both uses.
 */
#include "Platform/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::modeOf;
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

// Sets the umask for one scope.
class ScopedUmask {
 public:
  // umask sets the new mask and returns the previous one in a single call; the mask belongs to the
  // whole process, so it must be put back.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

}  // namespace

TEST(Folders, CreatesPrivateFoldersWhateverTheUmask) {
  TempHome home;
  const mode_t workMode = modeOf(home.work());
  fs::path deep = home.work() / "a/b/c";
  {
    // This mask strips every bit from what mkdir is asked for, so a bare mkdir with 0700 would
    // leave mode 0000.
    ScopedUmask mask(0777);  // folders still come out 0700
    platform::createFolders(deep);
  }
  for (const auto& p : {home.work() / "a", home.work() / "a/b", deep})
    EXPECT_EQ(modeOf(p), 0700u) << p;
  EXPECT_EQ(modeOf(home.work()), workMode);  // existing folders untouched

  fs::permissions(deep, fs::perms(0755));
  platform::createFolders(deep);
  EXPECT_EQ(modeOf(deep), 0755u);

  writeFile(home.work() / "plain", "text");
  EXPECT_THROW(platform::createFolders(home.work() / "plain"), std::system_error);
  EXPECT_THROW(platform::createFolders(home.work() / "plain/sub"), std::system_error);
}

TEST(Folders, FoldersTheUserSeesKeepTheUmask) {
  TempHome home;
  const fs::path deep = home.work() / "x/y";
  {
    // 0777 without the bits of 0027 is 0750, for the intermediate folder as well as the last.
    ScopedUmask mask(0027);
    EXPECT_EQ(platform::makeFolders(deep.string(), 0777, platform::FolderMode::lessUmask), 0);
  }
  EXPECT_EQ(modeOf(home.work() / "x"), 0750u);
  EXPECT_EQ(modeOf(deep), 0750u);
  EXPECT_EQ(platform::makeFolders(deep.string(), 0777, platform::FolderMode::lessUmask), 0);

  writeFile(home.work() / "plain", "text");
  EXPECT_EQ(platform::makeFolders((home.work() / "plain/sub").string(), 0700,
                                  platform::FolderMode::exact),
            ENOTDIR);
}
