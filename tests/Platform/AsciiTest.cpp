#include "Platform/Ascii.h"

#include <gtest/gtest.h>

TEST(Ascii, LowerCaseLeavesEveryOtherByte) {
  EXPECT_EQ(platform::asciiLower("JPG"), "jpg");
  EXPECT_EQ(platform::asciiLower("Mixed_Case-09"), "mixed_case-09");
  EXPECT_EQ(platform::asciiLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // É stays
  EXPECT_EQ(platform::asciiLower("I"), "i");  // not the dotless i of a Turkish locale
  EXPECT_TRUE(platform::isAscii("plain name.txt"));
  EXPECT_TRUE(platform::isAscii(""));
  EXPECT_FALSE(platform::isAscii("caf\xC3\xA9"));
}
