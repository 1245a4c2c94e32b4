#pragma once
// What one walk listed and skipped. A plain value; also stored inside saved scans.

#include <cstdint>
#include <string>
#include <vector>

namespace zwil {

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
  std::vector<std::string> unreadableFolders;  // at most 50
  std::vector<std::string> projectFolders;     // at most 50
  std::vector<std::string> missingRoots;

  bool operator==(const WalkStats&) const = default;
};

}  // namespace zwil
