/*
 * Checks how the interface language is chosen and how texts are looked up, formatted and loaded.
 * The choosing, localizing and formatting functions take their inputs as arguments, so tables of
 * cases can cover them without touching the process settings. ostraL() uses the language of the
 * running process instead, so its test has to accept either language.
 */
#include "OstraCore/OstraL.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace ostra {
namespace {

using testing_support::TempHome;
using testing_support::writeFile;

using Strings = std::vector<std::string>;

// Two answers are checked per row: the language, and whether the built-in Vietnamese texts are
// used. They can differ: with only "en" on offer and a vi-VN user, the language is "en" yet
// Vietnamese is chosen.
TEST(OstraL, ChoosesTheLanguage) {
  struct Case {
    const char* name;
    Strings localizations;
    Strings user;
    const char* language;
    bool vietnamese;
  };
  const Case cases[] = {
      // One localization: the choice cannot follow the user, the user's first language decides.
      {"vi-VN, English only", {"en"}, {"vi-VN", "en"}, "en", true},
      {"vi_VN, English only", {"en"}, {"vi_VN.UTF-8"}, "en", true},
      // Two localizations that do not include Vietnamese: English.
      {"vi-VN, English and German", {"en", "de"}, {"vi-VN"}, "en", false},
      {"vi-VN, ours", {"en", "vi"}, {"vi-VN", "en"}, "vi", true},
      {"vi_VN locale, ours", {"en", "vi"}, {"vi_VN"}, "vi", true},
      {"German first, then Vietnamese", {"en", "vi"}, {"de", "vi"}, "vi", true},
      {"English first", {"en", "vi"}, {"en-US", "vi"}, "en", false},
      {"nothing we offer", {"en", "vi"}, {"fr-FR"}, "en", false},
      {"no user languages", {"en", "vi"}, {}, "en", false},
      {"no localizations", {}, {"vi-VN"}, "vi-VN", true},
      {"nothing at all", {}, {}, "en", false},
      {"case-sensitive prefix", {"en"}, {"VI"}, "en", false},
  };
  for (const Case& c : cases) {
    // The chosen language feeds the second call, so a wrong choice here can also upset the
    // Vietnamese check for the same row.
    const std::string language = ostraChooseLanguage(c.localizations, c.user);
    EXPECT_EQ(language, c.language) << c.name;
    EXPECT_EQ(ostraChooseVietnamese(language, c.localizations, c.user), c.vietnamese) << c.name;
  }
}

TEST(OstraL, PicksTheTextAndFormats) {
  // With an empty table the flag alone decides between the two built-in texts.
  const OstraStringTable none;
  EXPECT_EQ(ostraLocalize("Cancel", "Huỷ", none, false, {}), "Cancel");
  EXPECT_EQ(ostraLocalize("Cancel", "Huỷ", none, true, {}), "Huỷ");
  // Without arguments no directive is read.
  EXPECT_EQ(ostraLocalize("100% done %@", "Xong 100% %@", none, true, {}), "Xong 100% %@");
  const char* en = "Disconnected from %@.";
  const char* vi = "Đã ngắt kết nối %1$@.";
  EXPECT_EQ(ostraLocalize(en, vi, none, false, {"Cursor"}), "Disconnected from Cursor.");
  EXPECT_EQ(ostraLocalize(en, vi, none, true, {"Cursor"}), "Đã ngắt kết nối Cursor.");

  // A real translation in the table wins over both built-in texts; the sentinel is no text.
  const OstraStringTable table{{"Cancel", "Thôi"}, {"Open", "\x01"}};
  // The table entry wins whatever the flag says, hence the same result in both calls.
  EXPECT_EQ(ostraLocalize("Cancel", "Huỷ", table, true, {}), "Thôi");
  EXPECT_EQ(ostraLocalize("Cancel", "Huỷ", table, false, {}), "Thôi");
  // The sentinel entry counts as missing, so the flag decides again, as with an empty table.
  EXPECT_EQ(ostraLocalize("Open", "Mở", table, true, {}), "Mở");
  EXPECT_EQ(ostraLocalize("Open", "Mở", table, false, {}), "Open");
}

// The rule behind the odd rows is that a directive which cannot be filled stays in the text as
// written, so a faulty translation shows up instead of failing.
TEST(OstraL, FormatDirectives) {
  struct Case {
    const char* format;
    std::vector<OstraArg> args;
    const char* result;
  };
  // The wide integers do not fit in 32 bits, which catches any narrowing. 2.25 is exact in binary,
  // so "%.1f" meets a true tie and rounds to the even digit, 2.2. In the last row the argument's
  // own type wins over the directive: text given to "%d" is printed as text.
  const Case cases[] = {
      {"%@ and %@", {"a", "b"}, "a and b"},
      {"%2$@ before %1$@", {"a", "b"}, "b before a"},
      {"%1$@, %1$@", {"echo"}, "echo, echo"},
      {"%d files, %ld bytes", {3, std::int64_t{5000000000}}, "3 files, 5000000000 bytes"},
      {"%lu left", {std::uint64_t{18446744073709551615u}}, "18446744073709551615 left"},
      {"%.1f MB", {2.25}, "2.2 MB"},
      {"%.2f%%", {99.5}, "99.50%"},
      {"%05d|%-3d|%x", {42, 7, 255}, "00042|7  |ff"},
      {"%'d", {1234567}, "1234567"},  // no grouping: no locale
      {"%s", {"plain"}, "plain"},
      {"%@ of %@", {"one"}, "one of %@"},  // missing argument stays as written
      {"%3$@", {"a"}, "%3$@"},
      {"%0$@", {"a"}, "%0$@"},
      {"%k", {"a"}, "%k"},
      {"%99999d", {1}, "%99999d"},  // no absurd field widths
      {"50%", {"a"}, "50%"},
      {"%d%%", {std::uint8_t{7}}, "7%"},
      {"%@ GB", {1.5}, "1.5 GB"},
      {"%d", {"text"}, "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(ostraFormat(c.format, c.args), c.result) << c.format;
}

TEST(OstraL, BothArgumentFormsAgree) {
  // The vector form serves as the reference for the variadic call below, so the two must agree in
  // whichever language this process runs.
  const std::string listed = ostraL("%@ of %d", "%1$@ / %2$d", std::vector<OstraArg>{"a", 2});
  EXPECT_EQ(ostraL("%@ of %d", "%1$@ / %2$d", "a", 2), listed);
  // Which text appears depends on the user's settings, so both are accepted.
  EXPECT_TRUE(listed == "a of 2" || listed == "a / 2") << listed;
  EXPECT_EQ(ostraL("100%", "100%"), "100%");
  // Fixed once per process.
  EXPECT_EQ(&ostraLanguage(), &ostraLanguage());
  EXPECT_EQ(ostraIsVietnamese(), ostraLanguage().starts_with("vi"));
}

TEST(OstraL, LoadsAStringTable) {
  TempHome home;
  const auto file = home.work() / "translations" / "vi.json";
  writeFile(file, R"({"Cancel": "Thôi", "Count": 3, "Open": "Mở"})");
  const OstraStringTable table = ostraLoadStringTable(file);
  // The numeric "Count" entry is dropped while the strings around it are kept: one bad value does
  // not cost the whole table.
  EXPECT_EQ(table, (OstraStringTable{{"Cancel", "Thôi"}, {"Open", "Mở"}}));

  EXPECT_TRUE(ostraLoadStringTable(home.work() / "missing.json").empty());
  // Empty, not an object, cut short, and a bare string: each gives an empty table rather than an
  // exception.
  for (const char* bad : {"", "[1, 2]", "{\"Cancel\": ", "\"text\""}) {
    writeFile(file, bad);
    EXPECT_TRUE(ostraLoadStringTable(file).empty()) << bad;
  }
}

}  // namespace
}  // namespace ostra
