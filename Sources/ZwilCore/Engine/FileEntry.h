#pragma once
// One regular file found by the folder walk. A plain value; also stored inside saved scans.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ZwilCore/Engine/Date.h"

namespace zwil {

struct FileEntry {
  enum class Kind { image, video, audio, other };

  // The path the file system gave: it opens this very file (see Scanner for comparisons).
  std::string path;
  int64_t size = 0;
  uint64_t inode = 0;
  int32_t device = 0;
  Date created = kDistantPast;
  Date modified = kDistantPast;
  Kind kind = Kind::other;
  std::optional<std::string> cloudSync;
  bool localVolume = true;
  // The exact modification and inode change times, nanoseconds since 1970, valid only while
  // `exactTimes`: what tells a file rewritten with its time put back from the one the walk saw.
  // Scans saved before the walk recorded them have none.
  bool exactTimes = false;
  int64_t modifiedNanos = 0;
  int64_t changedNanos = 0;

  // The file's location; on Linux the path itself.
  const std::string& url() const { return path; }

  bool operator==(const FileEntry&) const = default;
};

std::string_view rawValue(FileEntry::Kind kind);
std::optional<FileEntry::Kind> kindFromRaw(std::string_view raw);

struct FileEntryHash {
  std::size_t operator()(const FileEntry& e) const;
};

}  // namespace zwil
