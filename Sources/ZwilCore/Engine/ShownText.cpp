/*
 * Rewrites text unit by unit, a unit being one character or one undecodable byte, with its escape
 * if it needs one. unitAt decides what gets escaped, backslashes aside. The loop in shownText
 * looks one unit ahead, because whether a backslash is doubled depends on what follows it.
 */
#include "ZwilCore/Engine/ShownText.h"

#include <cstddef>
#include <cstdint>

#include "Platform/Unicode.h"

namespace zwil {

namespace {

constexpr char kHex[] = "0123456789abcdef";

struct Unit {
  std::size_t length = 1;  // bytes of `text` it covers
  std::string escape;      // empty: shown as it is
};

// Characters that end or reorder a line where text is shown.
bool breaksLine(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string byteEscape(unsigned char c) { return {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]}; }

Unit unitAt(std::string_view text, std::size_t i) {
  char32_t cp = 0;
  // A length of 0 means the bytes at i do not decode: one byte is escaped and the scan resumes at
  // the next.
  const std::size_t n = platform::utf8SequenceLength(text.substr(i), &cp);
  if (n == 0) return {1, byteEscape(static_cast<unsigned char>(text[i]))};
  if (cp == '\n') return {1, "\\n"};
  if (cp == '\t') return {1, "\\t"};
  if (cp == '\r') return {1, "\\r"};
  if (cp < 0x20 || cp == 0x7F) return {1, byteEscape(static_cast<unsigned char>(cp))};
  if (breaksLine(cp))
    return {n,
            {'\\', 'u', kHex[cp >> 12 & 0xF], kHex[cp >> 8 & 0xF], kHex[cp >> 4 & 0xF],
             kHex[cp & 0xF]}};
  return {n, {}};
}

bool readsAsEscape(char c) {
  return c == '\\' || c == 'n' || c == 't' || c == 'r' || c == 'x' || c == 'u';
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Unit unit = text.empty() ? Unit{} : unitAt(text, 0);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = i + unit.length;
    const Unit following = next < text.size() ? unitAt(text, next) : Unit{};
    if (!unit.escape.empty()) {
      out += unit.escape;
    } else if (text[i] == '\\') {
      // A literal backslash before the letter n comes out as two backslashes and n, a real line
      // feed as one backslash and n. A backslash that ends the text stays single.
      const bool ambiguous =
          next < text.size() && (!following.escape.empty() || readsAsEscape(text[next]));
      out += ambiguous ? "\\\\" : "\\";
    } else {
      out.append(text.substr(i, unit.length));
    }
    i = next;
    unit = following;
  }
  return out;
}

}  // namespace zwil
