#pragma once
// ASCII tests and case, independent of the process's locale (std::tolower follows it). Inline:
// the walk asks them of every name. Thread-safe: pure functions.

#include <string>
#include <string_view>

namespace platform {

inline bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

inline char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with A to Z made lower case; every other byte unchanged.
inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace platform
