#pragma once
// Facts of one file as the file system reports them (statx), including the birth time where the
// file system keeps one. Thread-safe.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "Platform/ExactTimes.h"

namespace platform {

enum class FileType { regular, directory, symlink, other };

struct FileFacts {
  FileType type = FileType::other;
  uint32_t mode = 0;  // permission bits and type, as st_mode
  uint32_t uid = 0;
  uint64_t size = 0;
  uint64_t inode = 0;
  uint64_t device = 0;  // as st_dev
  uint32_t deviceMajor = 0;
  uint32_t deviceMinor = 0;
  uint64_t links = 0;
  // Milliseconds since 1970; absent when the file system gives none (birth time often is).
  std::optional<double> modifiedMillis;
  std::optional<double> createdMillis;
  // The exact modification and inode change times; absent unless the file system gives both.
  std::optional<ExactTimes> exactTimes;
};

// A file time in milliseconds since 1970 with its fraction, computed one way everywhere, so a time
// recorded from one look compares equal to the same file's time at the next.
double timestampMillis(int64_t seconds, uint32_t nanoseconds);
// The same time exactly, in nanoseconds since 1970: for telling two versions of one file apart.
int64_t timestampNanos(int64_t seconds, uint32_t nanoseconds);
// The same two of a stat time (st_mtim, st_ctim).
double timestampMillis(const struct timespec& t);
int64_t timestampNanos(const struct timespec& t);

// A device number (st_dev) as saved scans and the photo catalogue keep it: its low 32 bits, so
// every record of one file compares equal however the number was read.
int32_t recordedDevice(uint64_t device);

// Facts of `name` inside the open folder `dirFd` (or a path with AT_FDCWD). A final symbolic link
// is followed only when `followLinks`. Returns 0, or the errno of the failure.
int fileFacts(int dirFd, const char* name, FileFacts& out, bool followLinks = false);
int fileFacts(const std::string& path, FileFacts& out, bool followLinks = false);

// True when `path` lies on a file system mounted read-only.
bool onReadOnlyFileSystem(const std::string& path);

}  // namespace platform
