#pragma once
// Unicode helpers for comparing and measuring texts. Paths on Linux are bytes: these functions
// never change a path that is used to reach a file, they only give the form used to compare it.
// Thread-safe: all functions are pure.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Length of the well-formed UTF-8 sequence at the start of `text` (1 for an ASCII byte), or 0
// when it does not begin with one (a stray byte, an overlong form, a surrogate, a cut-off end).
// When `codePoint` is given and the length is not 0, it receives the sequence's code point.
std::size_t utf8SequenceLength(std::string_view text, char32_t* codePoint = nullptr);

// `text` with every byte that does not begin a well-formed sequence replaced by U+FFFD, for a
// text that must be valid UTF-8 (shown or stored) but need not name a file.
std::string replacingInvalidUtf8(std::string_view text);

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, char32_t cp);

// The composed form (NFC) of `text`. Text that is not valid UTF-8 is returned unchanged, so it can
// only ever equal itself.
std::string nfc(std::string_view text);

// The Unicode lower case of the composed form of `text`, character by character ("Ảnh" ->
// "ảnh"). Text that is not valid UTF-8 is returned unchanged.
std::string lowercase(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters). Invalid UTF-8 counts one per
// byte.
std::size_t graphemeCount(std::string_view text);

// Byte offsets where each user-perceived character of `text` begins, followed by text.size();
// so character i is text[b[i], b[i+1]). Counts as graphemeCount does.
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

// `text` without the white space at both ends: spaces, tabs and the Unicode space separators,
// and, when `lineBreaks` is true, also line feed, carriage return, vertical tab, form feed, U+0085,
// U+2028 and U+2029.
std::string_view trimWhitespace(std::string_view text, bool lineBreaks);

}  // namespace platform
