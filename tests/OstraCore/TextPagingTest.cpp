/*
 * Checks how a long text is handed out in parts, each closed by a marker that tells the reader
 * where to go on. Offsets and limits count user-perceived characters, not bytes, and a part may
 * end early at a line break. The small helpers below fill in the hint and turn a thrown
 * ActionError into its message.
 */
#include <gtest/gtest.h>

#include "OstraCore/AgentAction.h"
#include "OstraCore/TextPaging.h"

using namespace ostra;

namespace {

// This wording ends up inside the marker, after "To continue, ".
std::string hint(int64_t end) { return "call again with offset " + std::to_string(end); }

std::string page(const std::string& text, int64_t offset, int64_t limit = TextPaging::maxChars) {
  return TextPaging::page(text, offset, limit, hint);
}

// Gives the error's message, or an empty string if nothing was thrown, which cannot match any
// expected message. Other exception types pass through and fail the test.
std::string errorOf(const std::string& text, int64_t offset) {
  try {
    page(text, offset);
  } catch (const ActionError& e) {
    return e.message();
  }
  return "";
}

TEST(TextPaging, ShortTextsComeBackUnchanged) {
  std::string exact(50000, 'a');
  // Exactly 50000 characters still fit in one part, so no marker is added. The negative offset
  // below is treated as 0.
  EXPECT_EQ(page(exact, 0), exact);
  EXPECT_EQ(page(exact, -5), exact);
  EXPECT_EQ(page("", 0), "");
  // A positive offset always gets a marker.
  EXPECT_EQ(page("hello", 1), "ello\n\n[End: characters 1\u20135 of 5.]");
}

TEST(TextPaging, CutsLongTextsIntoParts) {
  std::string text(120000, 'x');
  std::vector<int64_t> hinted;
  // Records each value passed to the hint, to show that it is called once and with the end of the
  // part.
  std::string first = TextPaging::page(text, 0, TextPaging::maxChars, [&](int64_t end) {
    hinted.push_back(end);
    return hint(end);
  });
  EXPECT_EQ(first, std::string(50000, 'x') +
                       "\n\n[Part: characters 0\u201350000 of 120000. To continue, call again with "
                       "offset 50000.]");
  EXPECT_EQ(hinted, std::vector<int64_t>{50000});
  EXPECT_EQ(page(text, 100000), std::string(20000, 'x') + "\n\n[End: characters 100000\u2013120000 of 120000.]");
  EXPECT_EQ(page(text, -5), first);
}

// A line break ends the part early only if it lies beyond the middle, so parts do not become
// needlessly short.
TEST(TextPaging, PrefersALineBreakPastHalfThePart) {
  struct Case {
    const char* name;
    std::size_t breakAt;  // characters from the start of the part
    int64_t end;
  };
  // A part holds 50000 characters and keeps the break it ends on: a break at 30000 gives an end of
  // 30001. At 25000 it is exactly half, which is not enough, so the part runs its full length;
  // 25001 is enough.
  const Case cases[] = {
      {"break 30000 in", 30000, 30001},
      {"break exactly at half", 25000, 50000},
      {"break at 25001", 25001, 25002},
      {"break as the last character", 49999, 50000},
      {"break just past the part", 50000, 50000},
  };
  for (const auto& c : cases) {
    std::string text(80000, 'y');
    // Starting at 1000 shows that half is measured from the start of the part, not of the text.
    text[1000 + c.breakAt] = '\n';
    std::string got = page(text, 1000);
    std::string marker = "[Part: characters 1000\u2013" + std::to_string(1000 + c.end) + " of 80000.";
    EXPECT_NE(got.find(marker), std::string::npos) << c.name << ": " << got.substr(got.size() - 80);
    EXPECT_EQ(got.substr(0, got.find("\n\n[")), text.substr(1000, static_cast<std::size_t>(c.end))) << c.name;
  }
}

TEST(TextPaging, CountsUserPerceivedCharacters) {
  // "é" as e + combining accent, and CR LF, are one character each; CR LF is no line break.
  const std::string e = "e\xCC\x81";
  std::string text;
  for (int i = 0; i < 8; ++i) text += e;
  EXPECT_EQ(page(text, 0, 8), text);
  // Each character takes three bytes here, so offset 6 means byte 18.
  EXPECT_EQ(page(text, 6, 8), e + e + "\n\n[End: characters 6\u20138 of 8.]");
  EXPECT_EQ(page(text, 0, 3), e + e + e + "\n\n[Part: characters 0\u20133 of 8. To continue, call again with offset 3.]");

  std::string crlf = "aaaaaaa\r\nbb";  // 10 characters
  // Were CR LF taken as a line break, the part would end at 8 instead of 9.
  EXPECT_EQ(page(crlf, 0, 9), "aaaaaaa\r\nb\n\n[Part: characters 0\u20139 of 10. To continue, call again with offset 9.]");
  std::string lf = "aaaaaaa\nbbb";  // 11 characters; the break at 7 is past half of 9
  // The first of the three line feeds belongs to the text; the other two introduce the marker.
  EXPECT_EQ(page(lf, 0, 9), "aaaaaaa\n\n\n[Part: characters 0\u20138 of 11. To continue, call again with offset 8.]");
}

TEST(TextPaging, OffsetPastTheEnd) {
  // The last valid offset is 4, so an offset equal to the length already fails.
  EXPECT_EQ(errorOf("hello", 5), "offset 5 is past the end \u2014 the text has 5 characters.");
  EXPECT_EQ(errorOf("hello", 99), "offset 99 is past the end \u2014 the text has 5 characters.");
  EXPECT_EQ(errorOf("", 1), "offset 1 is past the end \u2014 the text has 0 characters.");
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // \x81 escape.
  EXPECT_EQ(errorOf("e\xCC\x81" "e\xCC\x81", 2), "offset 2 is past the end \u2014 the text has 2 characters.");
}

}  // namespace
