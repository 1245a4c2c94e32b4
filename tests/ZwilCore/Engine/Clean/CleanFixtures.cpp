/*
 * Helps the cleaner and undo tests call the product and compare what it leaves on disk. The
 * central check, locate, first maps original paths to trashed ones, from the journals and from the
 * Trash's info files. It then counts each expected file at the first place where its content
 * matches, or else as lost.
 */
#include "CleanFixtures.h"

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace testing_support {

namespace fs = std::filesystem;

std::string CleanHome::at(const std::string& relative) const { return (home.work() / relative).string(); }

std::vector<fs::path> CleanHome::undoFiles() const {
  std::vector<fs::path> out;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(store.undoFolder(), ec)) out.push_back(e.path());
  return out;
}

std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const zwil::ZwilError& e) {
    return e.what();
  }
  return "<no error>";
}

UndoBrief undoBrief(const zwil::ZwilStore& store, const std::optional<std::string>& id) {
  zwil::Cleaner::UndoOutcome out = zwil::Cleaner::undoDetailed(id, store);
  return {out.restored, std::move(out.problems)};
}

Whereabouts locate(const std::map<std::string, std::string>& expected, const zwil::ZwilStore& store) {
  Whereabouts w;
  std::map<std::string, std::string> journalled;  // original -> trashed
  for (const auto& [file, journal] : store.journals())
    for (const auto& move : journal.moves) journalled[move.original] = move.trashed;
  const fs::path trash = platform::homeTrashDir();
  std::map<std::string, std::string> byInfo;  // original -> trashed
  for (const auto& [trashed, original] : trashInfoPaths(trash)) {
    // Links are not followed, so a trashed link counts as an item even when its target is gone.
    if (fs::exists(fs::symlink_status(trashed))) byInfo[original] = trashed;
    else w.orphanInfos += 1;
  }
  for (const auto& [path, content] : expected) {
    std::error_code ec;
    // Content must match too: another file now at that path does not count as in place.
    if (fs::is_regular_file(fs::symlink_status(path, ec)) && readFile(path) == content) {
      w.inPlace += 1;
    } else if (auto j = journalled.find(path);
               j != journalled.end() && fs::exists(j->second) && readFile(j->second) == content) {
      w.byJournal += 1;
    } else if (auto i = byInfo.find(path); i != byInfo.end() && readFile(i->second) == content) {
      w.byTrashInfo += 1;
    } else {
      w.lost.push_back(path);
    }
  }
  return w;
}

}  // namespace testing_support
