#pragma once
// The one record of the folders a scan did not check (internal to the engine). The walk notes
// them, and so does the duplicate finder for a folder removed while its files were read: each
// folder is counted in skippedUnreadable once, by its exact path, however often and by whom it is
// met, and named in unreadableFolders with its reason while that list has room. Not thread-safe:
// one per scan, used on the scan's own thread.

#include <string>
#include <string_view>
#include <unordered_set>

#include "ZwilCore/Engine/WalkStats.h"

namespace zwil {

class UncheckedFolders {
 public:
  // Counts and names the folder at `path` (its exact bytes) unless it was noted before, and says
  // whether it was new. A path that is not UTF-8 is named with that reason, whatever `why` is:
  // no other path could stand for it.
  bool note(WalkStats& stats, std::string_view path, UncheckedFolder::Reason why);

 private:
  std::unordered_set<std::string> noted_;  // not capped, unlike the list
};

// The folder as a saved scan's list of lines names it: its path, followed by " (removed during
// the scan)", " (name not valid UTF-8)", " (path longer than the system allows)" or " (too many
// files open at once)" for those reasons.
std::string uncheckedFolderLine(const UncheckedFolder& folder);
// The folder such a line names, read back (scans stored only the lines before reasons were kept).
UncheckedFolder uncheckedFolderOfLine(std::string_view line);

}  // namespace zwil
