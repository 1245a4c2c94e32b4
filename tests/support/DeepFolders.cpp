/*
 * Builds, fills and removes folder chains too long for one path string, by working from an open
 * descriptor and a single name at each step. chainLeaving picks the names, makeFolderChain creates
 * them and returns the innermost descriptor, and writeFileAt can put a file there. Folders are
 * opened without following a link in the last name, so removeBelow deletes a link itself and not
 * its target.
 */
#include "support/DeepFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace testing_support {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

}  // namespace

int makeFolderChain(const std::filesystem::path& parent, const std::vector<std::string>& names) {
  int dir = ::open(parent.c_str(), kFolderFlags);
  for (const std::string& name : names) {
    if (dir < 0) break;
    ::mkdirat(dir, name.c_str(), 0755);
    // Opened before the old descriptor is closed, because the name is relative to it. This open
    // decides success, not mkdirat, so a folder that already exists is reused.
    const int next = ::openat(dir, name.c_str(), kFolderFlags);
    ::close(dir);
    dir = next;
  }
  return dir;
}

std::vector<std::string> chainLeaving(const std::filesystem::path& parent, std::size_t room) {
  constexpr std::size_t kName = 250;  // a long name, well within NAME_MAX
  // The bytes the chain adds to the parent's path, a slash and a name a folder.
  const std::size_t total = PATH_MAX - 1 - room - parent.string().size();
  // With PATH_MAX 4096, a 20-byte parent and `room` 10, total is 4065: 16 full names take 4016
  // bytes, and the remaining 49 are a slash and a 48-byte name.
  std::size_t full = total / (kName + 1);
  std::size_t rest = total % (kName + 1);
  if (rest == 1 && full > 0) {  // no name of 0 bytes: the last full folder grows instead
    --full;
    // A remainder of 1 would be a slash with no name. Joined to a full folder's share it becomes
    // 252, a 251-byte name.
    rest += kName + 1;
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < full; ++i) names.emplace_back(kName, static_cast<char>('a' + i));
  if (rest > 1) names.emplace_back(rest - 1, static_cast<char>('a' + full));
  return names;
}

bool writeFileAt(int dir, const std::string& name, const std::string& content) {
  const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as failure. The close comes first in the return expression, so it runs
  // even then.
  const bool ok =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  return ::close(fd) == 0 && ok;
}

void removeBelow(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(), kFolderFlags);
  if (fd < 0) {
    ::unlinkat(dir, name.c_str(), 0);
    return;
  }
  ::fchmod(fd, 0700);  // a test may have locked it
  std::vector<std::string> names;
  // closedir closes the duplicate, leaving `fd` open for the recursion. Names are collected first,
  // so nothing is deleted while the listing is being read.
  if (DIR* listing = ::fdopendir(::dup(fd))) {
    while (const dirent* e = ::readdir(listing)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(listing);
  }
  for (const std::string& n : names) removeBelow(fd, n);
  ::close(fd);
  ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

}  // namespace testing_support
