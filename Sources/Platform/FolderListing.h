#pragma once
// Reads the entries of a folder in one pass with getdents64, keeping the names in a buffer that
// is reused from folder to folder, so listing costs no allocation per entry. Not thread-safe: one
// listing per thread.

#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Owns one open file descriptor and closes it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { reset(); }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens the folder `name` inside the open folder `dirFd` (or a path with AT_FDCWD) for listing,
// without following a final symbolic link. Returns the descriptor, or -errno.
int openFolder(int dirFd, const char* name);

// Opens the folder at the relative path `path` below the open folder `rootFd` for listing; fails
// rather than follow any symbolic link or leave `rootFd`. Returns the descriptor, or -errno.
int openFolderBeneath(int rootFd, const char* path);

class FolderListing {
 public:
  enum class Type : uint8_t { unknown, regular, directory, symlink, other };
  struct Entry {
    std::string_view name;  // valid until the next read
    Type type;              // unknown when the file system does not say
  };

  // Reads every entry of the open folder `fd` except "." and "..". Returns 0, or the errno of a
  // failed read (the entries read before it are kept).
  int read(int fd);
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<char> buffer_;
  std::vector<Entry> entries_;
};

}  // namespace platform
