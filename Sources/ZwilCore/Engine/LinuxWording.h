#pragma once
// The one table of words that send the user to a macOS facility Linux does not have, each with
// the Linux counterpart, changing as few words as possible. Every text that may hold such words
// (engine notes, agent instructions, the application's labels) is written as the product words it
// and passed through onLinux, so each replacement is written here once. Words for what can never
// appear on Linux (iCloud) are not in the table and stay as written. Thread-safe: constant data.

#include <span>
#include <string>
#include <string_view>

namespace zwil::LinuxWording {

struct Replacement {
  std::string_view macWords;
  std::string_view linuxWords;
};

// Each phrase before any shorter phrase inside it.
std::span<const Replacement> table();

// `text` with every phrase of the table replaced, in table order.
std::string onLinux(std::string_view text);

}  // namespace zwil::LinuxWording
