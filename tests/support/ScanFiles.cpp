#include "support/ScanFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "ZwilCore/Engine/ScanID.h"
#include "support/TempHome.h"

namespace testing_support {

namespace fs = std::filesystem;

zwil::FileEntry entryFor(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path.string());
  zwil::FileEntry e;
  e.path = path.string();
  e.size = st.st_size;
  e.inode = st.st_ino;
  e.device = static_cast<int32_t>(static_cast<uint32_t>(st.st_dev));  // as the walk records it
  e.modified = zwil::dateFromMillis(static_cast<double>(st.st_mtim.tv_sec) * 1000.0 +
                                    static_cast<double>(st.st_mtim.tv_nsec) / 1e6);
  return e;
}

zwil::FileEntry makeFile(const fs::path& path, const std::string& content) {
  writeFile(path, content);
  timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + path.string());
  return entryFor(path);
}

void shiftModified(const zwil::FileEntry& entry, double seconds) {
  const double ms = zwil::millisOf(entry.modified) + seconds * 1000.0;
  const double whole = std::floor(ms / 1000.0);
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(whole);
  times[1].tv_nsec = static_cast<long>(std::llround((ms - whole * 1000.0) * 1e6));
  if (times[1].tv_nsec >= 1000000000L) {
    times[1].tv_sec += 1;
    times[1].tv_nsec -= 1000000000L;
  }
  if (::utimensat(AT_FDCWD, entry.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + entry.path);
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
  r.id = zwil::DuplicateFinder::newID();
  r.created = zwil::now();
  r.roots = std::move(roots);
  r.groups = std::move(groups);
  return r;
}

}  // namespace testing_support
