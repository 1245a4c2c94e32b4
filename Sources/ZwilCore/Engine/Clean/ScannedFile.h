#pragma once
// Finding a scanned file again for the cleaner, undo and the photo deletion (internal to them): its
// folder is opened without following any link, and the file is looked at through that folder, so a
// folder swapped for a link after the scan cannot redirect a move. Not thread-safe; one per
// operation.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Descriptor.h"
#include "Platform/ExactTimes.h"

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
  // The folder `fd` that this cache gave, kept open for as long as the result lives, however many
  // folders the cache opens meanwhile; nothing for a descriptor it did not give.
  std::shared_ptr<const platform::Descriptor> share(int fd) const;

 private:
  int keep(const std::string& folder, platform::Descriptor fd);

  static constexpr std::size_t kKept = 8;
  std::vector<std::pair<std::string, std::shared_ptr<platform::Descriptor>>> open_;  // newest last
};

// A file as the walk recorded it, in a saved scan or in the photo catalogue: what a mover must
// find again before it moves the file, or before it counts the file as a copy that stays.
struct RecordedFile {
  std::string path;
  int32_t device = 0;  // the low 32 bits of st_dev, as the walk stores it
  uint64_t inode = 0;
  int64_t size = 0;
  double modifiedMillis = 0;  // platform::timestampMillis of the modification time
  // The exact times where the record keeps them (photo scans, file scans since they record them):
  // they must then match to the nanosecond.
  std::optional<platform::ExactTimes> exactTimes = std::nullopt;
};

RecordedFile recordedFile(const FileEntry& entry);

// Whether `st` describes the recorded file: a regular file with its device, inode and size, and
// its modification time less than one second from the recorded one (a second or more counts as
// changed), and its exact times where recorded. Device and inode tell a replacement apart; the
// second of slack leaves room for records and file systems that keep coarser times.
bool isRecordedFile(const struct stat& st, const RecordedFile& file);

}  // namespace zwil
