#include <gtest/gtest.h>

#include "Platform/Unicode.h"

TEST(Unicode, ComposesAndCountsCharacters) {
  const std::string composed = "Caf\xC3\xA9";     // é as one scalar
  const std::string decomposed = "Cafe\xCC\x81";  // e + combining acute
  EXPECT_EQ(platform::nfc(decomposed), composed);
  EXPECT_EQ(platform::nfc(composed), composed);
  EXPECT_EQ(platform::graphemeCount(decomposed), 4u);
  EXPECT_EQ(platform::graphemeCount("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), 1u);  // ZWJ pair
  EXPECT_EQ(platform::graphemeCount("a\r\nb"), 3u);
}

TEST(Unicode, InvalidUtf8StaysAsItIs) {
  const std::string bad = "name\xFF.jpg";
  EXPECT_FALSE(platform::isValidUtf8(bad));
  EXPECT_TRUE(platform::isValidUtf8("Ti\xE1\xBA\xBFng"));
  EXPECT_EQ(platform::nfc(bad), bad);
  EXPECT_EQ(platform::graphemeCount(bad), 9u);
}
