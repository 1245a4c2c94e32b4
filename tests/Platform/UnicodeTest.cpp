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

TEST(Unicode, GraphemeBoundaries) {
  using B = std::vector<std::size_t>;
  EXPECT_EQ(platform::graphemeBoundaries(""), B{0});
  EXPECT_EQ(platform::graphemeBoundaries("ab"), (B{0, 1, 2}));
  EXPECT_EQ(platform::graphemeBoundaries("e\xCC\x81x"), (B{0, 3, 4}));
  EXPECT_EQ(platform::graphemeBoundaries("a\r\nb"), (B{0, 1, 3, 4}));
  EXPECT_EQ(platform::graphemeBoundaries("a\xFF" "b"), (B{0, 1, 2, 3}));
}

TEST(Unicode, TrimWhitespace) {
  EXPECT_EQ(platform::trimWhitespace(" \t a b \t", false), "a b");
  EXPECT_EQ(platform::trimWhitespace("\xC2\xA0" "7\xE3\x80\x80", false), "7");
  EXPECT_EQ(platform::trimWhitespace("7\n", false), "7\n");
  EXPECT_EQ(platform::trimWhitespace("\r\n {} \r\n\xE2\x80\xA8", true), "{}");
  EXPECT_EQ(platform::trimWhitespace(" \t\r\n", true), "");
  EXPECT_EQ(platform::trimWhitespace("\xC3\xA9", true), "\xC3\xA9");
}
