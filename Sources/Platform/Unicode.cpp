/*
 * Validates, repairs, composes, lowercases, splits and trims UTF-8 text. Validation, repair and
 * lowercasing walk their text through one strict decoder, utf8SequenceLength, where a length of 0
 * means that no well-formed sequence starts here, so a loop must handle it before advancing.
 * Composition, case mapping and character breaks come from utf8proc, while trimming matches its
 * own lists of space sequences. No state is kept between calls.
 */
#include "Platform/Unicode.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

namespace platform {

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8SequenceLength(text.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string replacingInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = utf8SequenceLength(text.substr(i));
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skips one byte, not the length the lead byte announced, so good text right after a cut-off
      // sequence survives: E2 82 41 becomes two U+FFFD and then "A".
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t utf8SequenceLength(std::string_view text, char32_t* codePoint) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  std::size_t n;
  char32_t cp;
  if (c < 0x80) {
    if (codePoint) *codePoint = c;
    return 1;
  }
  // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would pass U+10FFFF, so
  // they are refused along with stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, because byte() indexes without a bounds check.
  if (text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
    // U+00E9.
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  // The lead byte alone does not rule out these forms: E0 80 80 is overlong, ED A0 80 is the
  // surrogate U+D800 and F4 90 80 80 is 0x110000. Two-byte forms need no check, since C2 80
  // already gives 0x80.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  if (codePoint) *codePoint = cp;
  return n;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC, for example, is split into 2, 2 and 0x2C and written as E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string nfc(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  // ASCII is already in composed form, so the common case avoids utf8proc and its allocation.
  if (ascii) return std::string(text);
  utf8proc_uint8_t* out = nullptr;
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &out,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // A negative result is an error code, as for invalid UTF-8, and leaves no buffer to free.
  if (n < 0) return std::string(text);
  // utf8proc_map allocates the result with malloc and hands it over; owning it here frees it even
  // if building the string throws.
  std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

std::string lowercase(std::string_view text) {
  if (!isValidUtf8(text)) return std::string(text);
  const std::string composed = nfc(text);
  std::string out;
  out.reserve(composed.size());
  for (std::size_t i = 0; i < composed.size();) {
    char32_t cp = 0;
    const std::size_t n = utf8SequenceLength(std::string_view(composed).substr(i), &cp);
    // Advancing by 0 would loop forever, so this gives up and returns the composed text.
    if (n == 0) return composed;
    // The lower case may take more bytes than the original, as U+023A (two bytes) becomes U+2C65
    // (three), so the output is built separately and the reserved size is only an estimate.
    appendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
    i += n;
  }
  return out;
}

namespace {

// Calls `onStart(offset)` at the first byte of every user-perceived character.
template <typename F>
void forEachGrapheme(std::string_view text, F&& onStart) {
  auto* base = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto* p = base;
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  // A negative `prev` means that there is no earlier code point to join, which makes the next one
  // start a character.
  utf8proc_int32_t prev = -1;
  // utf8proc keeps its progress here between calls, for rules that look further back than one code
  // point, such as flag pairs and joined emoji.
  utf8proc_int32_t state = 0;
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {  // a stray byte is a character of its own
      onStart(static_cast<std::size_t>(p - base));
      // Forgets what came before the stray byte, so a combining mark after it starts a character
      // of its own.
      prev = -1;
      state = 0;
      ++p;
      --left;
      continue;
    }
    if (prev < 0 || utf8proc_grapheme_break_stateful(prev, cp, &state))
      onStart(static_cast<std::size_t>(p - base));
    prev = cp;
    p += n;
    left -= n;
  }
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
  std::size_t count = 0;
  forEachGrapheme(text, [&](std::size_t) { ++count; });
  return count;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
  std::vector<std::size_t> out;
  forEachGrapheme(text, [&](std::size_t offset) { out.push_back(offset); });
  // The closing offset gives the last character its end: "e" + U+0301 + "x" yields 0, 3, 4, and an
  // empty text yields just 0.
  out.push_back(text.size());
  return out;
}

namespace {

// Length of the white-space character at the start of `s`, or 0.
std::size_t spaceAt(std::string_view s, bool lineBreaks) {
  static constexpr std::string_view kSpaces[] = {
      "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
      "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  static constexpr std::string_view kBreaks[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
  // `s` must not be empty; both loops in trimWhitespace make sure of that.
  char c = s.front();
  if (c == ' ' || c == '\t') return 1;
  if (lineBreaks && (c == '\n' || c == '\r' || c == '\v' || c == '\f')) return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  for (auto w : kSpaces)
    if (s.starts_with(w)) return w.size();
  if (lineBreaks)
    for (auto w : kBreaks)
      if (s.starts_with(w)) return w.size();
  return 0;
}

}  // namespace

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view trimWhitespace(std::string_view text, bool lineBreaks) {
  while (!text.empty()) {
    std::size_t n = spaceAt(text, lineBreaks);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  // Forward scan: a multi-byte space cannot be recognised reliably from its last byte.
  std::size_t end = 0, i = 0;
  while (i < text.size()) {
    std::size_t n = spaceAt(text.substr(i), lineBreaks);
    if (n == 0) {
      // Only a non-space byte moves `end`, so inner spaces are kept and a trailing run is cut: "a
      // b " ends with `end` = 3. Going byte by byte through a longer character is fine, since no
      // listed space begins with a continuation byte.
      end = ++i;
    } else {
      i += n;
    }
  }
  return text.substr(0, end);
}

}  // namespace platform
