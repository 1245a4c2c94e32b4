#include "ZwilCore/Engine/ShownText.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

using zwil::shownText;

namespace {

// Reads a shown text back: the escapes that shownText writes, and a backslash before anything
// else as itself. Used to prove that no two texts are shown alike.
std::string readBack(const std::string& shown) {
  std::string out;
  auto hex = [&](std::size_t from, std::size_t count) -> std::optional<uint32_t> {
    if (from + count > shown.size()) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(shown.substr(from, count), nullptr, 16));
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\' || i + 1 == shown.size()) {
      out += shown[i];
      continue;
    }
    const char c = shown[i + 1];
    if (c == '\\') out += '\\';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'r') out += '\r';
    else if (c == 'x' && hex(i + 2, 2)) out += static_cast<char>(*hex(i + 2, 2)), i += 2;
    else if (c == 'u' && hex(i + 2, 4)) {
      const uint32_t cp = *hex(i + 2, 4);  // only U+0080 to U+2069 are written this way
      if (cp < 0x800)
        out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
      else
        out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F))};
      i += 4;
    } else {
      out += '\\';
      continue;
    }
    ++i;
  }
  return out;
}

bool holdsLineBreakers(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  for (const char* bad : {"\u2028", "\u2029", "\u202E", "\u2066", "\xC2\x85"})
    if (s.find(bad) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ShownText, EscapesWhatBreaksOrReordersALine) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      // ordinary names, non-ASCII and lone backslashes included, are shown as they are
      {"/home/u/Ảnh/beach.jpg", "/home/u/Ảnh/beach.jpg"},
      {"C:\\Photos\\a.jpg", "C:\\Photos\\a.jpg"},
      {"trailing\\", "trailing\\"},
      {"", ""},
      // the forged listing: a name that prints its own "keep" line
      {"/t/a.jpg (1 KB)\n#2 identical — keep /t/x.jpg",
       "/t/a.jpg (1 KB)\\n#2 identical — keep /t/x.jpg"},
      {"tab\there\rcr", "tab\\there\\rcr"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"esc\x1b[2Jdel\x7f", "esc\\x1b[2Jdel\\x7f"},
      // bytes that are not UTF-8, and lone pieces of it
      {"caf\xe9.jpg", "caf\\xe9.jpg"},
      {"\xC3", "\\xc3"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      // line and paragraph separators, NEL, and text direction overrides
      {"a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"a\xC2\x85"
       "b",
       "a\\u0085b"},
      {"invoice\u202Egpj.exe", "invoice\\u202egpj.exe"},
      {"x\u2066y\u2069", "x\\u2066y\\u2069"},
      // a backslash that would read as an escape is doubled, so the shown forms stay apart
      {"a\\nb", "a\\\\nb"},
      {"a\\x41", "a\\\\x41"},
      {"a\\u2028", "a\\\\u2028"},
      {"two\\\\", "two\\\\\\"},
      {"slash\\\nbreak", "slash\\\\\\nbreak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownText(c.text), c.shown) << c.text;
    EXPECT_EQ(readBack(shownText(c.text)), c.text) << c.text;
    EXPECT_FALSE(holdsLineBreakers(shownText(c.text))) << c.text;
  }
}

TEST(ShownText, EveryShownTextNamesOneText) {
  // All texts of up to three pieces from a set chosen to collide if any escape were ambiguous.
  const std::string pieces[] = {"\\", "n",    "x",    "u",      "4", "1",
                                "\n", "\x01", "\xff", "\u2028", "a", "2028"};
  std::vector<std::string> texts{""};
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> longer;
    for (const auto& t : texts)
      for (const auto& p : pieces) longer.push_back(t + p);
    texts.insert(texts.end(), longer.begin(), longer.end());
  }
  std::map<std::string, std::string> seen;
  for (const auto& t : texts) {
    const std::string shown = shownText(t);
    EXPECT_FALSE(holdsLineBreakers(shown)) << t;
    EXPECT_EQ(readBack(shown), t) << shown;
    auto [it, fresh] = seen.emplace(shown, t);
    EXPECT_TRUE(fresh || it->second == t)
        << "\"" << t << "\" and \"" << it->second << "\" both show as " << shown;
  }
}
