#include "support/MountNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "support/InChild.h"

namespace testing_support {

namespace {

bool writeText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A user namespace that maps the caller's own ids, so files it makes are still its own.
bool ownNamespaces() {
  const std::string uid = std::to_string(::getuid());
  const std::string gid = std::to_string(::getgid());
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return writeText("/proc/self/setgroups", "deny") &&
         writeText("/proc/self/uid_map", uid + " " + uid + " 1") &&
         writeText("/proc/self/gid_map", gid + " " + gid + " 1");
}

}  // namespace

std::string runInMountNamespace(const std::function<std::string()>& body) {
  return runInChild([&]() -> std::string {
    if (!ownNamespaces() && (::getuid() != 0 || ::unshare(CLONE_NEWNS) != 0)) return "skip";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip";
    return body();
  });
}

bool mountEmptyFolder(const std::string& folder) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0755") == 0;
}

}  // namespace testing_support
