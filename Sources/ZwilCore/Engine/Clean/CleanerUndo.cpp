// The undo half of the Cleaner namespace.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Platform/PathText.h"
#include "Platform/SystemError.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Clean/ScannedFile.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Cleaner {

namespace {

std::string alreadyThere(const std::string& original) {
  return original + ": a file already exists there \u2014 left in Trash";
}

std::string linkOnTheWay(const std::string& original) {
  return original + ": a folder on its path is a symbolic link \u2014 left in Trash";
}

bool sameIdentity(const ZwilStore::Move& move, uint64_t device, uint64_t inode) {
  return move.device && move.inode &&
         *move.device == static_cast<int32_t>(static_cast<uint32_t>(device)) && *move.inode == inode;
}

// The item in the Trash is the file the cleanup moved: a regular file of the recorded size,
// with the recorded identity when the journal has one.
bool isMovedFile(const platform::FileFacts& facts, const ZwilStore::Move& move) {
  if (facts.type != platform::FileType::regular) return false;
  if (static_cast<int64_t>(facts.size) != move.size) return false;
  return !move.device || !move.inode || sameIdentity(move, facts.device, facts.inode);
}

}  // namespace

UndoOutcome undoDetailed(const std::optional<std::string>& id, const ZwilStore& store,
                         const Cancelled& stop) {
  const std::optional<DataFolder::ChangeLock> lock =
      DataFolder::ChangeLock::unlessStopped(store.base, stop);
  if (!lock) throw ZwilError(DataFolder::stoppedWaiting(store.base));
  const auto entry = id ? store.journal(*id) : store.lastJournal();
  if (!entry) {
    if (id) throw ZwilError("Cleanup " + *id + " not found. Use list_cleanups.");
    throw ZwilError("Nothing to undo.");
  }
  const ZwilStore::Journal& journal = entry->second;
  if (journal.undone) throw ZwilError("Cleanup " + journal.id + " was already undone.");

  UndoOutcome out;
  platform::Trash trash;
  FolderCache folders;
  for (const ZwilStore::Move& move : journal.moves) {
    const std::string folderPath = platform::parentFolder(move.original);
    const std::string name = platform::lastName(move.original);
    int folder = folders.open(folderPath);
    if (folder < 0 && errno == ELOOP) {
      out.problems.push_back(linkOnTheWay(move.original));
      continue;
    }
    struct stat st {};
    if (folder >= 0 && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      // A move the cleanup recorded but did not make (it was killed), or one an undo killed
      // after the move back already made: the file is home, and a .trashinfo left for it goes.
      if (S_ISREG(st.st_mode) && sameIdentity(move, st.st_dev, st.st_ino)) {
        trash.forgetUnmoved(move.trashed, move.original);
        continue;
      }
      out.problems.push_back(alreadyThere(move.original));
      continue;
    }
    std::optional<platform::TrashedItem> item;
    try {
      item = trash.find(move.trashed, move.original);
    } catch (const platform::TrashError&) {
      out.problems.push_back(move.original + ": its Trash entry is not in a Trash of yours \u2014 not touched");
      continue;
    }
    if (!item || !isMovedFile(item->facts, move)) {
      out.problems.push_back(move.original + ": no longer in the Trash (emptied?)");
      continue;
    }
    if (folder < 0) folder = folders.make(folderPath);
    if (folder < 0) {
      const int err = errno;
      out.problems.push_back(err == ELOOP ? linkOnTheWay(move.original)
                                          : move.original + ": Could not create the folder " + folderPath +
                                                ": " + platform::systemReason(err) + ".");
      continue;
    }
    try {
      trash.takeBack(*item, folder, name);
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
