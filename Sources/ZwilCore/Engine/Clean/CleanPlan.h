#pragma once
// What a cleanup would do, decided from a saved scan and the options alone, before anything on
// disk is looked at: the groups taking part, their keepers, and for each file whether it stays,
// is skipped, lies on a network drive or may move. The desktop application shows it before the
// user confirms; Cleaner::trash carries it out. Plain values; thread-safe.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

struct ScanResult;

// Which groups of a scan to clean and which files to leave alone.
struct CleanOptions {
  // By DupGroup::id, of any kind; absent = every exact group (and the similar ones when
  // includeSimilar). An empty set selects nothing.
  std::optional<std::set<int64_t>> groupIDs;
  bool includeSimilar = false;
  // Files to keep: within a group they replace the proposed keeper.
  std::set<std::string> keepPaths;
  // Files never to move, without a line.
  std::set<std::string> skipPaths;

  bool operator==(const CleanOptions&) const = default;
};

namespace Cleaner {

struct Plan {
  enum class Verdict {
    keep,       // a keeper of its group
    skip,       // in the skip list: left alone without a line
    network,    // on a network drive: left alone with a line
    candidate,  // moves when the checks at cleanup time pass
  };
  struct File {
    FileEntry entry;
    Verdict verdict = Verdict::candidate;

    bool operator==(const File&) const = default;
  };
  struct Group {
    int64_t id = 0;
    std::vector<FileEntry> keepers;  // the files in the keep list, else the proposed keeper
    std::vector<File> files;         // the keeper first, then the others in scan order

    bool operator==(const Group&) const = default;
  };
  std::vector<Group> groups;  // the groups taking part, in scan order

  bool operator==(const Plan&) const = default;
};

// The plan for cleaning `result` with `options`. Paths of the keep and skip lists are compared
// in canonical form, so another spelling of the same file matches.
Plan plan(const ScanResult& result, const CleanOptions& options);

}  // namespace Cleaner
}  // namespace zwil
