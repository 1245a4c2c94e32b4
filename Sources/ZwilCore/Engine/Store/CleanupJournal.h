#pragma once
// The record of one cleanup: the files it moved to the Trash, each as it moved, and how far undo
// has put them back. The store keeps one per cleanup (ZwilStore.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ExactTimes.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/ScanID.h"

namespace zwil {

// One file moved to the Trash.
struct CleanupMove {
  std::string original = {};  // the path before the move
  std::string trashed = {};   // the path it received in the Trash
  int64_t size = 0;      // bytes, from the scan
  // The file's identity as it moved (FileEntry's forms), so undo moves back only that file.
  // Absent in journals written before it was recorded.
  std::optional<int32_t> device = std::nullopt;
  std::optional<uint64_t> inode = std::nullopt;
  // Undo is through with it: the file is back in place, or the Trash no longer holds it. An
  // undo that could not put the file back leaves it false, so a later undo tries again.
  bool done = false;
  // The file's times as it lay in the Trash right after the move (the move set its inode-change
  // time), so undo knows the very file again even when its .trashinfo is gone. Absent in older
  // journals and from movers that do not tell them.
  std::optional<platform::ExactTimes> trashedTimes = std::nullopt;
  // The Trash folder it went to, by the device and inode of its files/, so undo never takes a new
  // Trash made at that path for it. Absent in older journals and from movers that do not tell it.
  std::optional<uint64_t> trashDevice = std::nullopt;
  std::optional<uint64_t> trashInode = std::nullopt;

  bool operator==(const CleanupMove&) const = default;
};

// One cleanup. Its id also names its file.
struct CleanupJournal {
  std::string id = DuplicateFinder::newID();
  Date created = kDistantPast;     // set by the cleaner: when it finished moving files
  std::vector<CleanupMove> moves;  // in the order of the moves
  bool undone = false;             // every move is done (set by undo, with the moves' marks)
  // Its file stops before its list of moves closes (a cleanup killed, a torn disk, a bad copy)
  // and holds only the moves written whole before that: files it does not list may be in the
  // Trash. Kept when undo rewrites the file whole.
  bool endedEarly = false;

  // The one rule for which cleanups undo is offered for (the newest of them by default): some
  // of its files may still come back from the Trash.
  bool undoable() const { return !undone; }
  // The moves undo has yet to finish.
  std::size_t movesLeft() const;
  int64_t totalBytes() const;
  bool operator==(const CleanupJournal&) const = default;
};

}  // namespace zwil
