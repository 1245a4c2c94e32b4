#pragma once
// Reads the entries of a folder in one pass with getdents64, keeping the names in a buffer that
// is reused from folder to folder, so listing costs no allocation per entry. Not thread-safe: one
// listing per thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Descriptor.h"

namespace platform {

// Opens the folder `name` inside the open folder `dirFd` (or a path with AT_FDCWD) for listing,
// without following a final symbolic link. On failure the descriptor is not open and holds the
// errno.
Descriptor openFolder(int dirFd, const char* name);

// Opens the folder at the relative path `path` below the open folder `rootFd` for listing; fails
// rather than follow any symbolic link or leave `rootFd`. Failures as openFolder.
Descriptor openFolderBeneath(int rootFd, const char* path);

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
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace platform
