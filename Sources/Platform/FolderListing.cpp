#include "Platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// The buffer's first size, and the least room a read is given: room for a dozen of the longest
// records (about 280 bytes each), so the read that meets the end never needs the buffer grown.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kLeastRoom = 4 * 1024;

// The kernel's record layout for getdents64.
struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

FolderListing::Type typeOf(unsigned char t) {
  switch (t) {
    case DT_REG: return FolderListing::Type::regular;
    case DT_DIR: return FolderListing::Type::directory;
    case DT_LNK: return FolderListing::Type::symlink;
    case DT_UNKNOWN: return FolderListing::Type::unknown;
    default: return FolderListing::Type::other;
  }
}

}  // namespace

Descriptor openFolder(int dirFd, const char* name) {
  return Descriptor::opened(
      openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
}

Descriptor openFolderBeneath(int rootFd, const char* path) {
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
  long fd = syscall(SYS_openat2, rootFd, path, &how, sizeof how);
  return Descriptor::opened(static_cast<int>(fd));
}

int FolderListing::read(int fd) {
  entries_.clear();
  std::size_t used = 0;
  int error = 0;
  for (;;) {
    if (size_ - used < kLeastRoom) {
      // Not zero-filled, so a thread that only lists small folders keeps a page or two of it
      // resident, not the whole buffer.
      const std::size_t bigger = size_ == 0 ? kChunk : 2 * size_;
      std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(bigger);
      if (used) std::memcpy(grown.get(), buffer_.get(), used);
      buffer_ = std::move(grown);
      size_ = bigger;
    }
    long n = syscall(SYS_getdents64, fd, buffer_.get() + used, size_ - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  // Views are made only once the buffer stops growing.
  for (std::size_t pos = 0; pos < used;) {
    const char* record = buffer_.get() + pos;
    unsigned short length = 0;
    std::memcpy(&length, record + offsetof(LinuxDirent64, d_reclen), sizeof length);
    const char* name = record + offsetof(LinuxDirent64, d_name);
    unsigned char type = static_cast<unsigned char>(record[offsetof(LinuxDirent64, d_type)]);
    pos += length;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    entries_.push_back({std::string_view(name), typeOf(type)});
  }
  return error;
}

}  // namespace platform
