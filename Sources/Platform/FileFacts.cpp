/*
 * Asks statx for one file's facts and copies them into a FileFacts, with conversions that give
 * each time as a double in milliseconds and as an exact integer in nanoseconds. The path overload
 * forwards to the descriptor one, so both report alike. Times the file system did not supply are
 * left absent rather than zero.
 */
#include "Platform/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace platform {

namespace {

double millis(const statx_timestamp& t) { return timestampMillis(t.tv_sec, t.tv_nsec); }

// Sockets, FIFOs and devices all come out as `other`.
FileType typeOf(uint32_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return FileType::regular;
    case S_IFDIR: return FileType::directory;
    case S_IFLNK: return FileType::symlink;
    default: return FileType::other;
  }
}

}  // namespace

// 2 s and 500,000,000 ns give 2500.0; a double cannot hold every nanosecond of a present-day time,
// hence timestampNanos.
double timestampMillis(int64_t seconds, uint32_t nanoseconds) {
  return static_cast<double>(seconds) * 1000.0 + static_cast<double>(nanoseconds) / 1.0e6;
}

int64_t timestampNanos(int64_t seconds, uint32_t nanoseconds) {
  return seconds * 1'000'000'000 + static_cast<int64_t>(nanoseconds);
}

double timestampMillis(const struct timespec& t) {
  return timestampMillis(t.tv_sec, static_cast<uint32_t>(t.tv_nsec));
}

int64_t timestampNanos(const struct timespec& t) {
  return timestampNanos(t.tv_sec, static_cast<uint32_t>(t.tv_nsec));
}

// Bits above the low 32 are dropped and the rest reread as signed: 0x100000001 gives 1, 0xFFFFFFFF
// gives -1.
int32_t recordedDevice(uint64_t device) {
  return static_cast<int32_t>(static_cast<uint32_t>(device));
}

int fileFacts(int dirFd, const char* name, FileFacts& out, bool followLinks) {
  struct statx sx {};
  const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_NLINK | STATX_INO | STATX_SIZE |
                        STATX_MTIME | STATX_CTIME | STATX_BTIME;
  // On failure `out` keeps whatever it held before.
  if (statx(dirFd, name, flags, mask, &sx) != 0) return errno;
  out.type = typeOf(sx.stx_mode);
  out.mode = sx.stx_mode;
  out.uid = sx.stx_uid;
  out.size = sx.stx_size;
  out.inode = sx.stx_ino;
  out.deviceMajor = sx.stx_dev_major;
  out.deviceMinor = sx.stx_dev_minor;
  out.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out.links = sx.stx_nlink;
  // Reset first, because a caller may reuse `out` and the previous file's time must not survive.
  out.modifiedMillis.reset();
  if (sx.stx_mask & STATX_MTIME) out.modifiedMillis = millis(sx.stx_mtime);
  out.exactTimes.reset();
  // Both bits are required: a pair with one time left at 0 would compare as if it were real.
  if ((sx.stx_mask & (STATX_MTIME | STATX_CTIME)) == (STATX_MTIME | STATX_CTIME))
    out.exactTimes = ExactTimes{timestampNanos(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec),
                                timestampNanos(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec)};
  out.createdMillis.reset();
  if (sx.stx_mask & STATX_BTIME) out.createdMillis = millis(sx.stx_btime);
  return 0;
}

int fileFacts(const std::string& path, FileFacts& out, bool followLinks) {
  return fileFacts(AT_FDCWD, path.c_str(), out, followLinks);
}

// A failed statvfs also gives false, so false does not prove that the path is writable or exists.
bool onReadOnlyFileSystem(const std::string& path) {
  struct statvfs vfs {};
  return ::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

}  // namespace platform
