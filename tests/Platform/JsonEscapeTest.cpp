/*
 * Checks that JSON escaping appends to the given string, escapes what JSON requires and passes
 * other bytes through.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/JsonEscape.h"

namespace {

std::string escaped(std::string_view text) {
  std::string out = "<";
  platform::appendJsonEscaped(out, text);
  return out;
}

}  // namespace

TEST(JsonEscape, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(escaped(""), "<");
  EXPECT_EQ(escaped("plain/path"), "<plain/path");
  EXPECT_EQ(escaped("a\"b\\c"), "<a\\\"b\\\\c");
  EXPECT_EQ(escaped("\b\f\n\r\t"), "<\\b\\f\\n\\r\\t");
  // The explicit length keeps the leading NUL, which would otherwise end the string at once.
  EXPECT_EQ(escaped(std::string("\x00\x01\x1f", 3)), "<\\u0000\\u0001\\u001f");
}

TEST(JsonEscape, LeavesDeleteAndNonAsciiAsTheyAre) {
  EXPECT_EQ(escaped("\x7F"), "<\x7F");
  EXPECT_EQ(escaped("Caf\xC3\xA9\n\xF0\x9F\x98\x80"), "<Caf\xC3\xA9\\n\xF0\x9F\x98\x80");
}
