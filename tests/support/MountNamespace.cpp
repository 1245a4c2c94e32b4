/*
 * Runs a test body in a forked child whose mounts stay apart from the parent's. The child unshares
 * its namespaces, makes its mount tree private and only then calls the body, which may use the
 * mount helpers here. A step that fails on the way yields "skip" instead of the body's result.
 * With a tmpfs, root takes a path of its own that makes no user namespace.
 */
#include "support/MountNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <utility>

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
  // Both ids are read before unshare: inside a new user namespace without a map they would read as
  // the overflow ids.
  const std::string uid = std::to_string(::getuid());
  const std::string gid = std::to_string(::getgid());
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // The kernel refuses an unprivileged gid_map until setgroups is denied, so this write comes
  // first.
  return writeText("/proc/self/setgroups", "deny") &&
         writeText("/proc/self/uid_map", uid + " " + uid + " 1") &&
         writeText("/proc/self/gid_map", gid + " " + gid + " 1");
}

}  // namespace

std::string runInMountNamespace(const std::function<std::string()>& body) {
  return runInChild([&]() -> std::string {
    if (!ownNamespaces() && (::getuid() != 0 || ::unshare(CLONE_NEWNS) != 0)) return "skip";
    // Private propagation, set before any other mount, keeps later mounts from spreading back to
    // the parent's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip";
    return body();
  });
}

std::string runWithTmpfsAt(const std::string& folder, const std::function<std::string()>& body) {
  const auto mounted = [&]() -> std::string {
    if (!mountEmptyFolder(folder)) return "skip";
    return body();
  };
  if (::getuid() != 0) return runInMountNamespace(mounted);
  return runInChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "skip";
    return mounted();
  });
}

bool mountEmptyFolder(const std::string& folder) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0755") == 0;
}

bool mountReadOnly(const std::string& folder) {
  struct statvfs vfs {};
  // The bind makes the folder a mount of its own, so the read-only remount does not touch the file
  // system around it.
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::statvfs(folder.c_str(), &vfs) != 0)
    return false;
  // A mount inherited from another user namespace keeps its locked flags on a remount.
  unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
  const std::pair<unsigned long, unsigned long> kept[] = {
      {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
      {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
  for (const auto& [has, keep] : kept)
    if (vfs.f_flag & has) flags |= keep;
  return ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

}  // namespace testing_support
