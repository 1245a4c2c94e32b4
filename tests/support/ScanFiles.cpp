/*
 * Makes real files, records them as scan entries and then changes them in ways that a later check
 * can tell apart. Entries come from lstat through entryFor, and groups and scans are assembled
 * from them. The helpers that edit a file in place first wait for the coarse clock to pass its
 * change time, so the edit leaves a different one; replacing by rename brings in a new file
 * instead.
 */
#include "support/ScanFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "Platform/FileFacts.h"
#include "ZwilCore/Engine/ScanID.h"
#include "support/TempHome.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Waits until the system's coarse clock, which file systems without fine-grained change times
// use, has passed the file's inode change time, so the next change cannot share it. Returns the
// file's stat from before.
struct stat waitPastChangeTime(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
  for (;;) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Strictly later: an equal value could still give the next change the same timestamp.
    if (platform::timestampNanos(now) > platform::timestampNanos(st.st_ctim)) return st;
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

zwil::FileEntry entryFor(const fs::path& path) {
  struct stat st {};
  // lstat describes a symbolic link itself, not the file it points to.
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path.string());
  zwil::FileEntry e;
  e.path = path.string();
  e.size = st.st_size;
  e.inode = st.st_ino;
  e.device = platform::recordedDevice(st.st_dev);
  e.modified = zwil::dateFromMillis(platform::timestampMillis(st.st_mtim));
  e.exactTimes = platform::exactTimesOf(st);
  return e;
}

zwil::FileEntry makeFile(const fs::path& path, const std::string& content) {
  writeFile(path, content);
  // UTIME_OMIT leaves the access time alone; only the modification time is set, with zero
  // nanoseconds.
  timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + path.string());
  return entryFor(path);
}

void shiftModified(const zwil::FileEntry& entry, double seconds) {
  waitPastChangeTime(entry.path);
  const double ms = zwil::millisOf(entry.modified) + seconds * 1000.0;
  // Floor, not truncation, keeps the nanoseconds from going negative before 1970: 1500 ms shifted
  // by -2 s is -500 ms, which gives -1 s and 500000000 ns.
  const double whole = std::floor(ms / 1000.0);
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(whole);
  times[1].tv_nsec = static_cast<long>(std::llround((ms - whole * 1000.0) * 1e6));
  // Rounding can reach a full second, which utimensat rejects as a nanosecond value, so it is
  // carried over.
  if (times[1].tv_nsec >= 1000000000L) {
    times[1].tv_sec += 1;
    times[1].tv_nsec -= 1000000000L;
  }
  if (::utimensat(AT_FDCWD, entry.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + entry.path);
}

void rewriteKeepingTime(const std::string& path, const std::string& content) {
  // The stat must be taken before the file is opened, since truncating and writing replace the
  // modification time restored below.
  const struct stat before = waitPastChangeTime(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw std::runtime_error("open " + path);
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!written) throw std::runtime_error("write " + path);
  const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + path);
}

void replaceByRename(const std::string& path, const std::string& content) {
  // The new file is written beside the old one, so the rename stays within one folder and swaps it
  // in a single step.
  writeFile(path + ".new", content);
  std::filesystem::rename(path + ".new", path);
}

void rescan(zwil::ScanResult& scan) {
  const auto again = [](zwil::FileEntry& e) {
    zwil::FileEntry now = entryFor(e.path);
    // entryFor does not set these four fields, so they are carried over from the old entry before
    // it is replaced.
    now.created = e.created;
    now.kind = e.kind;
    now.cloudSync = e.cloudSync;
    now.localVolume = e.localVolume;
    e = std::move(now);
  };
  for (zwil::DupGroup& g : scan.groups) {
    again(g.keeper);
    for (zwil::FileEntry& e : g.others) again(e);
  }
}

zwil::DupGroup group(int64_t id, zwil::FileEntry keeper, std::vector<zwil::FileEntry> others,
                     zwil::DupGroup::Kind kind) {
  zwil::DupGroup g;
  g.id = id;
  g.kind = kind;
  g.keeper = std::move(keeper);
  g.others = std::move(others);
  g.reason = "Kept: identical content; kept the one with the shortest path.";
  return g;
}

zwil::ScanResult scanOf(std::vector<zwil::DupGroup> groups, std::vector<std::string> roots) {
  zwil::ScanResult r;
  // Each call draws a new id, so two scans of the same groups are still separate scans.
  r.id = zwil::DuplicateFinder::newID();
  r.created = zwil::now();
  r.roots = std::move(roots);
  r.groups = std::move(groups);
  return r;
}

}  // namespace testing_support
