#pragma once
// The process's mount table text with one more mount point, so a plain folder counts as the top
// of another file system (the rename still works: it is not a real mount).

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// The process's mount table text with the file system that holds `folder` also listed as an NFS
// mount at `folder`, so files there count as on a network drive (nothing is mounted).
inline std::string mountinfoWithNetworkAt(const std::string& folder) {
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return text;
  std::string escaped;
  for (char c : folder) {
    if (c == ' ') escaped += "\\040";
    else if (c == '\\') escaped += "\\134";
    else escaped += c;
  }
  return text + "9998 1 " + std::to_string(major(st.st_dev)) + ":" +
         std::to_string(minor(st.st_dev)) + " / " + escaped +
         " rw,relatime - nfs4 server:/photos rw\n";
}

}  // namespace testing_support
