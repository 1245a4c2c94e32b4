#pragma once
// What the cleaner and undo tests start from: a temporary home with the store in it, real files
// arranged as a saved scan (support/ScanFiles.h), the home Trash (support/TrashFiles.h), and the
// check that no file of a cleanup is lost.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/ScanFiles.h"
#include "support/TempHome.h"
#include "support/TrashFiles.h"

namespace testing_support {

// The dash the cleanup messages use.
inline const std::string kDash = "\u2014";

// A temporary home with the store in it. Test fixtures derive from ::testing::Test and from this.
struct CleanHome {
  TempHome home;
  zwil::ZwilStore store{zwil::ZwilStore::defaultBase()};

  // The path of `relative` in the work folder.
  std::string at(const std::string& relative) const;
  // The entries of the store's undo folder.
  std::vector<std::filesystem::path> undoFiles() const;
};

// The message of the ZwilError that `call` throws, or "<no error>".
std::string errorOf(const std::function<void()>& call);

// What most undo checks compare: the files put back and one line per file left in the Trash.
struct UndoBrief {
  int64_t restored = 0;
  std::vector<std::string> problems;

  bool operator==(const UndoBrief&) const = default;
};

// Undoes the cleanup `id` (absent: the newest undoable one) as the product does
// (Cleaner::undoDetailed) and returns its brief.
UndoBrief undoBrief(const zwil::ZwilStore& store,
                    const std::optional<std::string>& id = std::nullopt);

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

}  // namespace testing_support
