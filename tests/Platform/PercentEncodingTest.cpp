/*
 * Checks percent encoding in both directions from one table, then the two edge cases a table of C
 * strings cannot hold: a zero byte and broken escapes.
 */
#include <gtest/gtest.h>

#include "Platform/PercentEncoding.h"

namespace {

TEST(PercentEncoding, KeepsOnlyUnreservedAndTheGivenCharacters) {
  struct Case {
    const char* text;
    const char* keep;
    const char* encoded;
  };
  const Case cases[] = {
      {"abc-XYZ_0.9~", "", "abc-XYZ_0.9~"},
      {"a b\nc", "", "a%20b%0Ac"},
      {"x?subject=y&cc=z#f%", "", "x%3Fsubject%3Dy%26cc%3Dz%23f%25"},
      {"/home/an/b c", "/", "/home/an/b%20c"},
      {"a@b.c", "@", "a@b.c"},
      {"\xc3\xa1 \xe2\x80\x94", "", "%C3%A1%20%E2%80%94"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::percentEncoded(c.text, c.keep), c.encoded) << c.text;
    EXPECT_EQ(platform::percentDecoded(c.encoded), std::string(c.text)) << c.text;
  }
}

TEST(PercentEncoding, AByteZeroIsEncodedAndABrokenEscapeDoesNotDecode) {
  // The lengths are given because a plain literal would end at the zero byte. It is encoded even
  // though the keep list names it.
  EXPECT_EQ(platform::percentEncoded(std::string_view("a\0b", 3), std::string_view("\0", 1)), "a%00b");
  for (const char* broken : {"%", "%4", "%G1", "a%2"}) EXPECT_FALSE(platform::percentDecoded(broken)) << broken;
}

}  // namespace
