#pragma once
// The window's texts that send the user to a macOS facility, each with the words a Linux user
// needs instead (the fewest words changed), in English and Vietnamese alike. The code shows the
// Linux pair through ostraL; the macOS pair stays beside it so every replacement is written down
// once. Constant; thread-safe.

#include <span>
#include <string_view>

namespace zwil::AppWording {

struct Pair {
  std::string_view english;
  std::string_view vietnamese;
};

struct Replacement {
  Pair macText;
  Pair linuxText;
};

// The toast after a cleanup: the undo shortcut.
inline constexpr Replacement kMovedToast{
    {"Moved %@ files to the Trash (%@). Undo with \u2318Z.",
     "Đã chuyển %1$@ file vào Thùng rác (%2$@). Hoàn tác bằng \u2318Z."},
    {"Moved %@ files to the Trash (%@). Undo with Ctrl+Z.",
     "Đã chuyển %1$@ file vào Thùng rác (%2$@). Hoàn tác bằng Ctrl+Z."}};

// Every replacement, in the order above.
std::span<const Replacement> all();

}  // namespace zwil::AppWording
