#pragma once
// One regular file found by the folder walk. A plain value; also stored inside saved scans.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ExactTimes.h"
#include "ZwilCore/Engine/Date.h"

namespace zwil {

struct FileEntry {
  enum class Kind { image, video, audio, other };

  // The path the file system gave: it opens this very file (see Scanner for comparisons).
  std::string path;
  int64_t size = 0;
  uint64_t inode = 0;
  int32_t device = 0;
  Kind kind = Kind::other;  // beside `device`: the two share one word
  Date created = kDistantPast;
  Date modified = kDistantPast;
  std::optional<std::string> cloudSync;
  bool localVolume = true;
  // What tells a file rewritten with its time put back from the one the walk saw. Scans saved
  // before the walk recorded them have none.
  std::optional<platform::ExactTimes> exactTimes;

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
