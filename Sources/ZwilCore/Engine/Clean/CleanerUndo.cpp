// The undo half of the Cleaner namespace.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Cleaner {

namespace {

// Exists without following a final symbolic link; a file that cannot be looked at counts as
// absent and the move back then reports the reason.
bool present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string alreadyThere(const std::string& original) {
  return original + ": a file already exists there \u2014 left in Trash";
}

}  // namespace

UndoOutcome undoDetailed(const std::optional<std::string>& id, const ZwilStore& store) {
  const auto entry = id ? store.journal(*id) : store.lastJournal();
  if (!entry) {
    if (id) throw ZwilError("Cleanup " + *id + " not found. Use list_cleanups.");
    throw ZwilError("Nothing to undo.");
  }
  const ZwilStore::Journal& journal = entry->second;
  if (journal.undone) throw ZwilError("Cleanup " + journal.id + " was already undone.");

  UndoOutcome out;
  for (const ZwilStore::Move& move : journal.moves) {
    if (present(move.original)) {
      out.problems.push_back(alreadyThere(move.original));
      continue;
    }
    if (!present(move.trashed)) {
      out.problems.push_back(move.original + ": no longer in the Trash (emptied?)");
      continue;
    }
    const std::string folder = folderOf(move.original);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      out.problems.push_back(move.original + ": Could not create the folder " + folder + ": " +
                             ec.message() + ".");
      continue;
    }
    try {
      platform::restoreItem(move.trashed, move.original);
    } catch (const platform::TrashError& e) {
      // Something took the place between the test and the move: it wins.
      out.problems.push_back(e.code() == EEXIST ? alreadyThere(move.original)
                                                : move.original + ": " + e.what());
      continue;
    }
    out.restored += 1;
    out.bytes = addBytes(out.bytes, move.size);
  }
  store.markUndone(*entry);
  return out;
}

UndoBrief undo(const std::optional<std::string>& id, const ZwilStore& store) {
  UndoOutcome detailed = undoDetailed(id, store);
  return {detailed.restored, std::move(detailed.problems)};
}

UndoBrief undoLast(const ZwilStore& store) { return undo(std::nullopt, store); }

}  // namespace zwil::Cleaner
