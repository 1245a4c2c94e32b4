/*
 * Pins down the text helpers on exact bytes: composition, lower case, grapheme counts and offsets,
 * trimming, and checking or repairing UTF-8. Accented letters and broken input are written as
 * escapes, so whether a letter is composed or decomposed doesn't depend on how an editor saves the
 * source. The tests share no state, so they may run in any order.
 */
#include <gtest/gtest.h>

#include "Platform/Unicode.h"

TEST(Unicode, ComposesAndCountsCharacters) {
  const std::string composed = "Caf\xC3\xA9";     // é as one scalar
  const std::string decomposed = "Cafe\xCC\x81";  // e + combining acute
  EXPECT_EQ(platform::nfc(decomposed), composed);
  EXPECT_EQ(platform::nfc(composed), composed);
  EXPECT_EQ(platform::graphemeCount(decomposed), 4u);
  // Two four-byte emoji and the three-byte joiner between them: 11 bytes, yet one grapheme.
  EXPECT_EQ(platform::graphemeCount("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), 1u);  // ZWJ pair
  // CR LF is a single grapheme, so these four bytes count as a, CR LF and b.
  EXPECT_EQ(platform::graphemeCount("a\r\nb"), 3u);
}

TEST(Unicode, InvalidUtf8StaysAsItIs) {
  const std::string bad = "name\xFF.jpg";
  EXPECT_FALSE(platform::isValidUtf8(bad));
  EXPECT_TRUE(platform::isValidUtf8("Ti\xE1\xBA\xBFng"));
  EXPECT_EQ(platform::nfc(bad), bad);
  EXPECT_EQ(platform::lowercase(bad), bad);
  // The stray byte counts as one grapheme: 4 for "name", 1 for 0xFF and 4 for ".jpg" make 9.
  EXPECT_EQ(platform::graphemeCount(bad), 9u);
}

// Where a text must be UTF-8 but need not name a file, each stray byte stands as U+FFFD.
TEST(Unicode, ReplacingInvalidUtf8) {
  const std::string r = "\xEF\xBF\xBD";
  // One U+FFFD stands for each bad byte, not for each broken sequence: the two bytes left of a cut
  // three-byte letter give two, an encoded surrogate gives three.
  const struct {
    std::string text, expected;
  } cases[] = {
      {"plain", "plain"},
      {"Ti\xE1\xBA\xBFng", "Ti\xE1\xBA\xBFng"},
      {"dir\xFE", "dir" + r},
      {"a\xFF\xFE!", "a" + r + r + "!"},
      {"cut \xE1\xBA", "cut " + r + r},
      {"surrogate \xED\xA0\x80", "surrogate " + r + r + r},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::replacingInvalidUtf8(c.text), c.expected) << c.text;
    EXPECT_TRUE(platform::isValidUtf8(platform::replacingInvalidUtf8(c.text))) << c.text;
  }
}

// Lower case of the composed form: a decomposed capital with its mark becomes one small letter.
TEST(Unicode, Lowercase) {
  EXPECT_EQ(platform::lowercase("IMG_0001.CR2"), "img_0001.cr2");
  EXPECT_EQ(platform::lowercase("A\xCC\x89nh"), "\xE1\xBA\xA3nh");  // Ả decomposed -> ả
  EXPECT_EQ(platform::lowercase("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ -> été
  EXPECT_EQ(platform::lowercase(""), "");
}

// Boundaries are byte offsets from 0 up to the text's size, so n graphemes give n + 1 entries and
// empty text still gives the single 0.
TEST(Unicode, GraphemeBoundaries) {
  using B = std::vector<std::size_t>;
  EXPECT_EQ(platform::graphemeBoundaries(""), B{0});
  EXPECT_EQ(platform::graphemeBoundaries("ab"), (B{0, 1, 2}));
  EXPECT_EQ(platform::graphemeBoundaries("e\xCC\x81x"), (B{0, 3, 4}));
  EXPECT_EQ(platform::graphemeBoundaries("a\r\nb"), (B{0, 1, 3, 4}));
  // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would be
  // read as one oversized escape.
  EXPECT_EQ(platform::graphemeBoundaries("a\xFF" "b"), (B{0, 1, 2, 3}));
}

TEST(Unicode, TrimWhitespace) {
  EXPECT_EQ(platform::trimWhitespace(" \t a b \t", false), "a b");
  EXPECT_EQ(platform::trimWhitespace("\xC2\xA0" "7\xE3\x80\x80", false), "7");
  // With false, line breaks count as content and stay; with true they are trimmed as well,
  // including U+2028 in the next case.
  EXPECT_EQ(platform::trimWhitespace("7\n", false), "7\n");
  EXPECT_EQ(platform::trimWhitespace("\r\n {} \r\n\xE2\x80\xA8", true), "{}");
  EXPECT_EQ(platform::trimWhitespace(" \t\r\n", true), "");
  EXPECT_EQ(platform::trimWhitespace("\xC3\xA9", true), "\xC3\xA9");
}

TEST(Unicode, SequenceLengthsAndEncoding) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
  } cases[] = {
      {"ascii", "a", 1},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE1\xBA\xBF", 3},
      {"four bytes", "\xF0\x9F\x91\xA8", 4},
      {"overlong", "\xC0\xAF", 0},
      {"overlong three", "\xE0\x80\xAF", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"cut off", "\xE1\xBA", 0},
      {"lone continuation", "\x80", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    // Length 0 means that no valid sequence starts the text, which covers empty text too.
    EXPECT_EQ(platform::utf8SequenceLength(c.text), c.length) << c.name;
    // Each row holds one sequence at most, so the text is valid exactly when that sequence spans
    // all of it; empty text passes as 0 == 0.
    EXPECT_EQ(platform::isValidUtf8(c.text), c.length == c.text.size()) << c.name;
  }
  // These encode to 1, 2, 3, 4 and 4 bytes, the last being the highest code point there is.
  for (char32_t cp : {U'a', U'\u00E9', U'\u1EBF', U'\U0001F468', U'\U0010FFFF'}) {
    std::string out;
    platform::appendUtf8(out, cp);
    EXPECT_EQ(platform::utf8SequenceLength(out), out.size()) << static_cast<uint32_t>(cp);
  }
}
