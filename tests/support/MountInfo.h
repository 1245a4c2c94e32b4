#pragma once
// The process's mount table text with one more mount point, so a plain folder counts as the top
// of another file system (the rename still works: it is not a real mount).

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::string mountinfoWith(const std::string& folder) {
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string escaped;
  for (char c : folder) {
    if (c == ' ') escaped += "\\040";
    else if (c == '\\') escaped += "\\134";
    else escaped += c;
  }
  return text + "9999 1 0:9999 / " + escaped + " rw,relatime - tmpfs tmpfs rw\n";
}

}  // namespace testing_support
