#pragma once
// Moves the extra copies of a saved scan to the Trash and puts cleanups back. Nothing here ever
// deletes a file: every file goes through a mover (by default the desktop Trash) and comes back
// by a rename that never replaces what it finds.
//
// Each file is found again through its folder opened without following links, and moves only
// when it is still the regular file the scan saw (device, inode, size and modification time), so
// a folder swapped for a link cannot redirect a move. Undo alike moves back only the item the
// cleanup put in the Trash, into folders reached without links.
//
// A cleanup is written down as it goes: each move enters the journal (undo/<id>.json) before the
// file moves and before its .trashinfo is written, so a killed cleanup leaves a journal that leads
// back to everything in the Trash, and undo removes a .trashinfo left for a file that never moved.
//
// One mover at a time per data folder (a cleanup, an undo, a photo deletion): each holds the data
// folder's lock throughout. Movers of different data folders (other users, another
// ZWILBRUMO_HOME) are kept apart on the files themselves (FileHolds.h): a file that another mover
// keeps is left alone with a line, and a keeper that another mover is moving counts as gone, so
// two movers never each move the copy the other keeps.
// Every call runs synchronously on the caller's thread.
// The plan is in CleanPlan.h; the undo half is in CleanerUndo.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/CleanPlan.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

struct FileEntry;
struct ScanResult;

namespace Cleaner {

// The result of one cleanup.
struct Outcome {
  int64_t moved = 0;                     // number of files moved
  int64_t bytes = 0;                     // sum of their scan sizes
  std::vector<std::string> skipped;      // one line per group or file left alone, in order
  std::optional<CleanupJournal> journal;  // absent when nothing moved

  bool operator==(const Outcome&) const = default;
};

// Moves one item to the Trash and returns where it now lies (with its times there, when the mover
// knows them); throws on failure (the exception's what() becomes the file's line), and throws
// platform::TrashMovedAway when its Trash folder is no longer at its path (the cleanup stops).
// `beforeMove` must be called with that place before anything is written for it in the Trash and
// before the item moves, and again whenever the place changes (the journal records the move there);
// a mover that does not call it has its move recorded afterwards.
using Trasher = std::function<platform::Trashed(const platform::TrashItem& item,
                                                const platform::Trash::BeforeMove& beforeMove)>;
// Called for each move in place of the cleanup's own mover, which it is handed as `move` to call
// or not (tests bring faults about around the real moves this way).
using MoverWrapper = std::function<platform::Trashed(const platform::TrashItem& item,
                                                     const platform::Trash::BeforeMove& beforeMove,
                                                     const Trasher& move)>;

// The file at the entry's path, reached without following links, is still the regular file the
// scan saw: its device, inode, size and modification time (see isRecordedFile).
bool unchanged(const FileEntry& entry);

// Carries out a plan: moves its candidates to the Trash after checking that at least one keeper
// of a group is unchanged (else the whole group is skipped) and that each file is as the scan saw
// it. A keeper held is looked at again after each move of its group: once none is as it was, the
// rest of the group stays, the move made since the last look comes back, and a line says how many
// files stayed. Files move into the desktop Trash (see Platform/Trash.h) through a mover the
// cleanup owns: the mount table is read once for all its moves, its failures are ZwilError with the
// reason, and its last look at what it moved (Trash::settle) comes before the data folder's lock
// goes. A Trash folder moved away meanwhile stops the cleanup there, with a line that says where
// the files moved before now lie. Throws ZwilError when the data folder cannot be used or locked,
// and when the journal cannot be recorded: the cleanup then stops at once and the message says
// what the journal on disk holds. `stop` ends the wait for the data folder's lock (with
// ZwilError, nothing moved); once the lock is held the cleanup finishes its files.
Outcome trash(const Plan& plan, const ZwilStore& store, const Stop& stop = {},
              const MoverWrapper& around = {});
// trash(plan(result, options), store, stop, around).
Outcome trash(const ScanResult& result, const CleanOptions& options, const ZwilStore& store,
              const Stop& stop = {}, const MoverWrapper& around = {});

struct UndoOutcome {
  int64_t restored = 0;
  int64_t bytes = 0;                  // journal sizes of the moves that came back
  std::vector<std::string> problems = {};  // one line per file left in the Trash, in journal order
  // Files found back in place already (an earlier undo that could not record itself, the file
  // manager's restore): their moves count as done, but they are not in `restored`.
  int64_t alreadyBack = 0;
  // Why the journal could not be rewritten after the files moved ("" when it was): the cleanup
  // then stays undoable, and the next undo finds its files back in place.
  std::string unrecorded = {};
  // Of `restored`, the files that came back although an emptying of the Trash had taken their
  // .trashinfo: each was still the very file the cleanup moved (its device, inode, size and
  // both times as it lay in the Trash).
  int64_t withoutInfo = 0;
  // The cleanup's journal ends early (CleanupJournal::endedEarly): files it does not list may
  // still be in the Trash, and only the user can bring them back from there.
  bool endedEarly = false;

  bool operator==(const UndoOutcome&) const = default;
};

// Undo, defined in CleanerUndo.cpp. Puts back the files of the cleanup `id` (absent: the newest
// undoable one, see CleanupJournal::undoable), recreating missing folders and never replacing an
// existing item. A move is taken back only from a Trash of this user, and only when the item there
// is the one moved (its size, its identity where recorded, a .trashinfo naming the original; or,
// its .trashinfo gone, its whole identity as recorded after the move); a move whose file is
// already in place counts as done. A Trash folder gone from its place keeps its moves undoable.
//
// The journal records which moves are through (back in place, or no longer in the Trash) and is
// undone once all are: a move that could not come back (its place taken, a permission refused)
// stays undoable, and a later undo of the cleanup finishes it. Throws ZwilError "Cleanup <id> not
// found. Use list_cleanups.", "Nothing to undo.", "Cleanup <id> was already undone.", or when the
// data folder cannot be used. `stop` ends the wait for the data folder's lock, as for trash.
UndoOutcome undoDetailed(const std::optional<std::string>& id, const ZwilStore& store,
                         const Stop& stop = {});

}  // namespace Cleaner
}  // namespace zwil
