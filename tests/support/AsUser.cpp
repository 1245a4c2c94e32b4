#include "support/AsUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/InChild.h"

namespace testing_support {

unsigned unprivilegedUid() {
  if (getuid() != 0) return getuid();
  if (const passwd* pw = getpwnam("nobody")) return pw->pw_uid;
  return 65534;
}

std::string runAsUnprivileged(const std::function<std::string()>& body) {
  return runInChild([&]() -> std::string {
    if (getuid() == 0) {
      gid_t gid = 65534;
      if (const passwd* pw = getpwnam("nobody")) gid = pw->pw_gid;
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(unprivilegedUid()) != 0)
        return std::string("cannot drop privileges: ") + std::strerror(errno);
    }
    return body();
  });
}

void handOver(const std::string& path) {
  namespace fs = std::filesystem;
  if (getuid() != 0) return;
  uid_t uid = unprivilegedUid();
  gid_t gid = 65534;
  if (const passwd* pw = getpwnam("nobody")) gid = pw->pw_gid;
  // The unprivileged child must reach the folder through its parents.
  for (fs::path p = fs::path(path).parent_path(); p.has_relative_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  // What the user owns already is left alone: a chown, even to the same owner, is a change of
  // the file (its inode change time), and a scan made before must still see the file it saw.
  const auto give = [&](const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    return (st.st_uid == uid && st.st_gid == gid) || lchown(p.c_str(), uid, gid) == 0;
  };
  if (!give(path)) return;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    give(it->path());
}

}  // namespace testing_support
