#pragma once
// Real files arranged as a saved scan, for the cleaner and undo tests, and the check that no file
// of a cleanup is lost.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/TempHome.h"

namespace testing_support {

// The dash the cleanup messages use.
inline const std::string kDash = "\u2014";

// What every cleaner test starts from: a temporary home with the store in it. Test fixtures
// derive from ::testing::Test and from this.
struct CleanHome {
  TempHome home;
  zwil::ZwilStore store{zwil::ZwilStore::defaultBase()};

  // The path of `relative` in the work folder.
  std::string at(const std::string& relative) const;
};

// Writes `content` at `path` and returns the entry the walk would list for it.
zwil::FileEntry makeFile(const std::filesystem::path& path, const std::string& content);

// Moves the file's modification time to the entry's plus `seconds`.
void shiftModified(const zwil::FileEntry& entry, double seconds);

zwil::DupGroup makeGroup(int64_t id, zwil::FileEntry keeper, std::vector<zwil::FileEntry> others,
                         zwil::DupGroup::Kind kind = zwil::DupGroup::Kind::exact);
zwil::ScanResult makeScan(std::vector<zwil::DupGroup> groups);

// The original path of each item in a trash folder, from its .trashinfo (Path= decoded and,
// when relative, joined to `top`), keyed by the item's path in files/.
std::map<std::string, std::string> trashInfoPaths(const std::filesystem::path& trash,
                                                  const std::string& top = "");

// Where each file of a cleanup ended up.
struct Whereabouts {
  int inPlace = 0;        // at its path with its content
  int byJournal = 0;      // in the Trash, named by a journal
  int byTrashInfo = 0;    // in the Trash, named only by its .trashinfo
  int orphanInfos = 0;    // .trashinfo files without an item (harmless)
  std::vector<std::string> lost;  // neither: the fault the checks exist for
};

// Looks up every file of `expected` (path to content) at its place, in the store's journals and
// in the home trash's .trashinfo files.
Whereabouts locate(const std::map<std::string, std::string>& expected, const zwil::ZwilStore& store);

// Puts back every file of the home trash whose .trashinfo names a free original path; returns
// how many came back. What a file manager's "Restore" does.
int restoreFromTrashInfo();

}  // namespace testing_support
