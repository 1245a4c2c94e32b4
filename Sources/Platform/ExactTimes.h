#pragma once
// A file's exact modification and inode-change times, in nanoseconds since 1970: what tells the
// file a record was made of from one rewritten since with its modification time put back (the
// system sets the inode-change time on every write, and nobody can set it back). Compared whole.

#include <cstdint>

struct stat;

namespace platform {

struct ExactTimes {
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;

  bool operator==(const ExactTimes&) const = default;
};

// The times of a stat (st_mtim, st_ctim).
ExactTimes exactTimesOf(const struct stat& st);

}  // namespace platform
