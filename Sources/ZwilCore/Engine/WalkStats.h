#pragma once
// What one walk listed and skipped. A plain value; also stored inside saved scans.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zwil {

// The lists of folders in WalkStats keep the first so many; the counters go on.
inline constexpr std::size_t kMaxListedFolders = 50;

// A folder the scan did not check, and why; a file whose name is not UTF-8 is named here too.
struct UncheckedFolder {
  enum class Reason {
    unreadable,   // could not be opened, searched or listed whole
    removed,      // removed while the scan ran
    undecodable,  // its name (a folder's or a file's) is not UTF-8: no stored path could name it
    tooLong,      // its path is longer than the system takes
    tooManyOpen,  // the process had no file descriptor left for it, however long the walk waited
  };
  static constexpr int kReasons = 5;
  // As stored and shown, always UTF-8: in a name that is not, each such byte is U+FFFD.
  std::string path;
  Reason reason = Reason::unreadable;

  bool operator==(const UncheckedFolder&) const = default;
};

struct WalkStats {
  int64_t files = 0;
  int64_t skippedHidden = 0;  // kept for the stored form; hidden entries are never met
  int64_t skippedPackages = 0;
  int64_t skippedSymlinks = 0;
  int64_t skippedCloudOnly = 0;
  int64_t skippedUnreadable = 0;
  int64_t hardlinks = 0;
  int64_t skippedProjects = 0;
  int64_t skippedExcluded = 0;
  std::vector<UncheckedFolder> unreadableFolders;  // at most 50, in the order found
  std::vector<std::string> projectFolders;         // at most 50
  std::vector<std::string> missingRoots;

  bool operator==(const WalkStats&) const = default;
};

}  // namespace zwil
