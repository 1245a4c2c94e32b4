// The undo half of the Cleaner namespace.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Platform/FileFacts.h"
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

bool sameIdentity(const CleanupMove& move, uint64_t device, uint64_t inode) {
  return move.device && move.inode && *move.device == platform::recordedDevice(device) &&
         *move.inode == inode;
}

// The item in the Trash is the file the cleanup moved: a regular file of the recorded size,
// with the recorded identity when the journal has one.
bool isMovedFile(const platform::FileFacts& facts, const CleanupMove& move) {
  if (facts.type != platform::FileType::regular) return false;
  if (static_cast<int64_t>(facts.size) != move.size) return false;
  return !move.device || !move.inode || sameIdentity(move, facts.device, facts.inode);
}

// An item whose .trashinfo is gone comes back only when it is the very file the cleanup moved:
// its identity and both its times as they were right after the move (a file rewritten there
// with its modification time put back still has another inode-change time).
bool isExactMovedFile(const platform::TrashedItem& item, const CleanupMove& move) {
  return move.device && move.inode && move.trashedTimes && isMovedFile(item.facts, move) &&
         item.times == move.trashedTimes;
}

// The Trash folder the move went to, where the journal knows it.
std::optional<platform::TrashIdentity> usedTrash(const CleanupMove& move) {
  if (!move.trashDevice || !move.trashInode) return std::nullopt;
  return platform::TrashIdentity{*move.trashDevice, *move.trashInode};
}

}  // namespace

UndoOutcome undoDetailed(const std::optional<std::string>& id, const ZwilStore& store,
                         const Stop& stop) {
  const DataFolder::ChangeLock lock(store.base, stop);
  auto entry = id ? store.journal(*id) : store.lastJournal();
  if (!entry) {
    if (id) throw ZwilError("Cleanup " + *id + " not found. Use list_cleanups.");
    throw ZwilError("Nothing to undo.");
  }
  CleanupJournal& journal = entry->second;
  if (!journal.undoable()) throw ZwilError("Cleanup " + journal.id + " was already undone.");

  UndoOutcome out;
  out.endedEarly = journal.endedEarly;
  platform::Trash trash;
  FolderCache folders;
  bool changed = false;
  // The move is through: its file is back in place, or the Trash no longer holds it.
  const auto finish = [&changed](CleanupMove& move) {
    move.done = true;
    changed = true;
  };
  // Whether the Trash still holds the file the move put there (so a later undo may bring it).
  const auto inTrash = [&trash](const CleanupMove& move) {
    try {
      const auto item = trash.find(move.trashed, move.original, usedTrash(move));
      return item && isMovedFile(item->facts, move);
    } catch (const platform::TrashError&) {
      return true;  // not ours to judge: it stays to be tried again
    }
  };
  for (CleanupMove& move : journal.moves) {
    if (move.done) continue;
    const std::string folderPath = platform::parentFolder(move.original);
    const std::string name = platform::lastName(move.original);
    int folder = folders.open(folderPath);
    if (folder < 0 && errno == ELOOP) {
      out.problems.push_back(linkOnTheWay(move.original));
      continue;
    }
    struct stat st {};
    if (folder >= 0 && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      // A move the cleanup recorded but did not make (it was killed), or one an earlier undo
      // made without recording it (killed, or its data folder full), or the file manager's
      // restore: the file is home, and a .trashinfo left for it goes.
      if (S_ISREG(st.st_mode) && sameIdentity(move, st.st_dev, st.st_ino)) {
        trash.forgetUnmoved(move.trashed, move.original);
        out.alreadyBack += 1;
        finish(move);
        continue;
      }
      out.problems.push_back(alreadyThere(move.original));
      if (!inTrash(move)) finish(move);
      continue;
    }
    std::optional<platform::TrashedItem> item;
    try {
      item = trash.find(move.trashed, move.original, usedTrash(move));
    } catch (const platform::TrashError& e) {
      // A Trash folder moved away may still hold the file: the move stays for a later undo.
      out.problems.push_back(
          e.code() == ENOENT
              ? move.original + ": its Trash folder " +
                    platform::goneFromItsPlace(
                        platform::parentFolder(platform::parentFolder(move.trashed))) +
                    " (moved or deleted?) \u2014 left for a later undo"
              : move.original + ": its Trash entry is not in a Trash of yours \u2014 not touched");
      continue;
    }
    if (!item || !isMovedFile(item->facts, move)) {
      // Something lies at its place in the Trash, but not the file moved: it stays there.
      out.problems.push_back(move.original +
                             (item ? ": in the Trash, but no longer the file moved (changed "
                                     "since the cleanup) \u2014 left in Trash"
                                   : ": no longer in the Trash (emptied?)"));
      finish(move);
      continue;
    }
    if (item->withoutInfo && !isExactMovedFile(*item, move)) {
      out.problems.push_back(move.original +
                             ": in the Trash without its .trashinfo, and not known to be "
                             "the file moved \u2014 left in Trash");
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
    out.withoutInfo += item->withoutInfo ? 1 : 0;
    out.bytes = addBytes(out.bytes, move.size);
    finish(move);
  }
  // Undone once every move is through, in the form journals always had (no mark on the moves);
  // until then the cleanup stays undoable for the moves not marked.
  if (std::all_of(journal.moves.begin(), journal.moves.end(),
                  [](const CleanupMove& m) { return m.done; })) {
    for (CleanupMove& move : journal.moves) move.done = false;
    journal.undone = true;
    changed = true;
  }
  if (changed) {
    try {
      store.rewrite(*entry);
    } catch (const ZwilError& e) {
      out.unrecorded = e.message();
    } catch (const std::exception& e) {
      out.unrecorded = e.what();
    }
  }
  return out;
}

}  // namespace zwil::Cleaner
