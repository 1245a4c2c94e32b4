#pragma once
// Texts joined into one, `separator` between each two and none at the ends. Thread-safe.

#include <string>
#include <string_view>

namespace platform {

// `texts`: any range of strings or string views.
template <class Texts>
std::string joined(const Texts& texts, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto& text : texts) {
    if (!first) out += separator;
    first = false;
    out += text;
  }
  return out;
}

}  // namespace platform
