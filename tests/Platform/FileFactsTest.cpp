#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/FileFacts.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

TEST(FileFacts, LinksAndTimes) {
  testing_support::TempHome home;
  fs::path file = home.work() / "f.bin";
  testing_support::writeFile(file, "12345");
  fs::create_symlink(file, home.work() / "link");

  platform::FileFacts facts;
  ASSERT_EQ(platform::fileFacts((home.work() / "link").string(), facts), 0);
  EXPECT_EQ(facts.type, platform::FileType::symlink);
  ASSERT_EQ(platform::fileFacts((home.work() / "link").string(), facts, true), 0);
  EXPECT_EQ(facts.type, platform::FileType::regular);
  EXPECT_EQ(facts.size, 5u);
  EXPECT_EQ(facts.links, 1u);
  ASSERT_TRUE(facts.modifiedMillis.has_value());
  if (facts.createdMillis) {
    EXPECT_LE(*facts.createdMillis, *facts.modifiedMillis + 1000);
  }
  EXPECT_EQ(platform::fileFacts((home.work() / "none").string(), facts), ENOENT);
}
