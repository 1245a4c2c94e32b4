/*
 * Checks the atomic file writer by what it leaves in a temporary work folder: content, permission
 * bits and the number of entries. The entry count shows that no temporary file survives, after a
 * success as well as after a failure. The failures covered are a missing parent, a folder as the
 * target and a parent without write permission.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.h"
#include "support/AsUser.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::handOver;
using testing_support::readFile;
using testing_support::runAsUnprivileged;
using testing_support::modeOf;
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

std::size_t entries(const fs::path& folder) {
  // The empty braces become a default-constructed directory_iterator, which is the end of the
  // range; subfolders count as one entry and are not descended into.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

}  // namespace

TEST(AtomicFile, WritesWholeFilesAndKeepsOrSetsTheMode) {
  TempHome home;
  fs::path file = home.work() / "a.json";
  platform::writeFileAtomically(file, "{\"x\":1}");
  EXPECT_EQ(readFile(file), "{\"x\":1}");
  // With no mode argument, a new file is readable and writable by its owner alone.
  EXPECT_EQ(modeOf(file), 0600u);

  fs::permissions(file, fs::perms(0640));
  platform::writeFileAtomically(file, "second");
  EXPECT_EQ(readFile(file), "second");
  EXPECT_EQ(modeOf(file), 0640u);  // a rewrite keeps the file's mode

  // An explicit mode wins over the 0640 the file already has, and empty content still yields a
  // file.
  platform::writeFileAtomically(file, "", 0644);
  EXPECT_EQ(readFile(file), "");
  EXPECT_EQ(modeOf(file), 0644u);
  EXPECT_EQ(entries(home.work()), 1u);  // no temporary file left

  // A link at the target is replaced, never written through.
  writeFile(home.work() / "target", "untouched");
  fs::create_symlink(home.work() / "target", home.work() / "link");
  platform::writeFileAtomically(home.work() / "link", "new");
  EXPECT_FALSE(fs::is_symlink(home.work() / "link"));
  EXPECT_EQ(readFile(home.work() / "link"), "new");
  EXPECT_EQ(readFile(home.work() / "target"), "untouched");
}

TEST(AtomicFile, FailuresThrowAndLeaveNothingBehind) {
  TempHome home;
  try {
    platform::writeFileAtomically(home.work() / "missing/a.json", "x");
    FAIL() << "no error";
  } catch (const std::system_error& e) {
    // A match at position 0 makes this a prefix test, so the system's wording of the reason after
    // the colon may vary.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Could not write " + (home.work() / "missing/a.json").string() + ": ", 0),
              0u)
        << e.what();
  }
  // The target is a folder: the rename fails and the temporary file goes.
  fs::create_directories(home.work() / "dir.json/inside");
  EXPECT_THROW(platform::writeFileAtomically(home.work() / "dir.json", "x"), std::system_error);
  EXPECT_EQ(entries(home.work()), 1u);

  // A folder without write access, as an ordinary user.
  fs::path locked = home.work() / "locked";
  writeFile(locked / "a.json", "old");
  handOver(home.work().string());
  // Without the write bit no temporary file can be created beside a.json. Root is not bound by
  // these bits, hence the change of user.
  fs::permissions(locked, fs::perms(0500));
  std::string failure = runAsUnprivileged([&]() -> std::string {
    try {
      platform::writeFileAtomically(locked / "a.json", "new");
      return "write succeeded";
    } catch (const std::system_error&) {
    }
    return "";
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(readFile(locked / "a.json"), "old");
  EXPECT_EQ(entries(locked), 1u);
}

TEST(AtomicFile, RecognisesItsOwnLeftoverTemporaries) {
  EXPECT_TRUE(platform::isWriteTemporary(".x.json.tmp-Ab12Cd"));
  // Each refused name lacks something the accepted one has: the leading dot, the .tmp- part, or
  // the sixth character after the dash.
  EXPECT_FALSE(platform::isWriteTemporary("x.json.tmp-Ab12Cd"));
  EXPECT_FALSE(platform::isWriteTemporary(".x.json"));
  EXPECT_FALSE(platform::isWriteTemporary(".tmp-Ab12C"));
}
