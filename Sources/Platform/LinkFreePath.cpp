/*
 * Opens absolute folder paths while refusing symbolic links in every part. The kernel checks the
 * whole path in one openat2 call; where that call is unavailable, walkDown opens one name at a
 * time, each relative to the folder opened before it. Creating folders always uses walkDown, after
 * a plain open has reported ENOENT.
 */
#include "Platform/LinkFreePath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// O_NOFOLLOW on a link to a folder fails with ENOTDIR; report it as the link it is.
int linkAware(int err, int parent, const std::string& name) {
  // Only ENOTDIR is ambiguous, so other errors pass through; a regular file in the path stays
  // ENOTDIR.
  if (err != ENOTDIR) return err;
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return ELOOP;
  return err;
}

// Walks down from "/" one name at a time; `make` creates what is missing.
Descriptor walkDown(const std::string& path, bool make, mode_t mode) {
  Descriptor dir = Descriptor::opened(::open("/", kFolderFlags));
  if (!dir.open()) return dir;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string name(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Doubled or trailing slashes and "." add no step: "/a//b/./c" opens a, b, c.
    if (name.empty() || name == ".") continue;
    int fd = ::openat(dir.get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && make) {
      // EEXIST means another process made the name first; the open below still refuses it if it is
      // a link or a file.
      if (::mkdirat(dir.get(), name.c_str(), mode) != 0 && errno != EEXIST)
        return Descriptor::opened(-1);
      fd = ::openat(dir.get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    if (fd < 0) {
      // Needs the parent still open, and sets errno last so that the returned Descriptor carries
      // it.
      errno = linkAware(errno, dir.get(), name);
      return Descriptor::opened(-1);
    }
    dir = Descriptor(fd);
  }
  return dir;
}

}  // namespace

Descriptor openFolderWithoutLinks(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return Descriptor::opened(-1);
  }
  open_how how{};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) return Descriptor(static_cast<int>(fd));
  // Other errors, such as ELOOP or ENOENT, are real answers about the path and are not retried.
  if (errno != ENOSYS && errno != EPERM) return Descriptor::opened(-1);
  return walkDown(path, false, 0);  // a kernel or sandbox without openat2
}

Descriptor makeFolderWithoutLinks(const std::string& path, mode_t mode) {
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return Descriptor::opened(-1);
  }
  Descriptor dir = openFolderWithoutLinks(path);
  if (dir.open() || dir.error() != ENOENT) return dir;
  return walkDown(path, true, mode);
}

}  // namespace platform
