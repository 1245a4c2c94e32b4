#pragma once
// Unicode helpers for comparing and measuring texts. Paths on Linux are bytes: these functions
// never change a path that is used to reach a file, they only give the form used to compare it.
// Thread-safe: all functions are pure.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The composed form (NFC) of `text`. Text that is not valid UTF-8 is returned unchanged, so it can
// only ever equal itself.
std::string nfc(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters). Invalid UTF-8 counts one per
// byte.
std::size_t graphemeCount(std::string_view text);

}  // namespace platform
