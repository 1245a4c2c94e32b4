#pragma once
// Finding a scanned file again for the cleaner, undo and the photo deletion (internal to them): its
// folder is opened without following any link, and the file is looked at through that folder, so a
// folder swapped for a link after the scan cannot redirect a move. Not thread-safe; one per
// operation.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Descriptor.h"

namespace zwil {

struct FileEntry;

// Keeps the last few folders opened: the files of a cleanup come folder by folder, and the
// keepers of its groups often from one other folder.
class FolderCache {
 public:
  // The open folder at the absolute `folder`; a negative value with errno set when it cannot
  // be opened (ELOOP: a part of it is a symbolic link).
  int open(const std::string& folder);
  // The same, first creating what is missing one folder at a time.
  int make(const std::string& folder);

 private:
  int keep(const std::string& folder, platform::Descriptor fd);

  static constexpr std::size_t kKept = 8;
  std::vector<std::pair<std::string, platform::Descriptor>> open_;  // newest last
};

// Whether `st` describes the file the scan recorded: a regular file with the entry's device,
// inode and size, modified less than one second away from the entry's time.
bool isScannedFile(const struct stat& st, const FileEntry& entry);

}  // namespace zwil
