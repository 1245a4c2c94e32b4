#pragma once
// Moves the extra copies of a saved scan to the Trash and puts cleanups back. Nothing here ever
// deletes a file: every file goes through a mover (by default the desktop Trash) and comes back
// by a rename that never replaces what it finds.
//
// A cleanup is written down as it goes: the journal (undo/<id>.json) is recorded as soon as the
// first file has moved and rewritten as further files move (after each of the first 64, then
// whenever the moves not yet written reach a 32nd of those written), so a crash leaves a journal
// that leads back to what is in the Trash; every trashed file also has its .trashinfo.
//
// Stateless; every call runs synchronously on the caller's thread and takes no lock.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

struct FileEntry;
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

// The result of one cleanup.
struct Outcome {
  int64_t moved = 0;                     // number of files moved
  int64_t bytes = 0;                     // sum of their scan sizes
  std::vector<std::string> skipped;      // one line per group or file left alone, in order
  std::optional<ZwilStore::Journal> journal;  // absent when nothing moved

  bool operator==(const Outcome&) const = default;
};

// Moves the file at a path to the Trash and returns where it now lies; throws on failure (the
// exception's what() becomes the file's line).
using Trasher = std::function<std::string(const std::string& path)>;

// The desktop Trash (see Platform/Trash.h). Throws ZwilError with the reason.
std::string systemTrash(const std::string& path);

// The file at the entry's path still has the scan's size, and a modification time less than one
// second away from the scan's.
bool unchanged(const FileEntry& entry);

// Moves the others of the selected groups to the Trash after checking that each group still has
// an unchanged file to keep and that each file is as the scan saw it. Throws ZwilError only when
// the journal cannot be recorded: the cleanup then stops at once, the moves the journal could not
// take are put back, and the message says what the journal on disk holds.
Outcome trash(const ScanResult& result, const CleanOptions& options, const ZwilStore& store,
              const Trasher& trasher = systemTrash);

struct UndoOutcome {
  int64_t restored = 0;
  int64_t bytes = 0;                  // journal sizes of the moves that came back
  std::vector<std::string> problems;  // one line per file left in the Trash, in journal order

  bool operator==(const UndoOutcome&) const = default;
};

struct UndoBrief {
  int64_t restored = 0;
  std::vector<std::string> problems;

  bool operator==(const UndoBrief&) const = default;
};

// Puts back the files of the cleanup `id` (absent: the newest one not undone), recreating
// missing folders and never replacing an existing item, then marks the journal undone. Throws
// ZwilError "Cleanup <id> not found. Use list_cleanups.", "Nothing to undo." or
// "Cleanup <id> was already undone.".
UndoOutcome undoDetailed(const std::optional<std::string>& id, const ZwilStore& store);
UndoBrief undo(const std::optional<std::string>& id, const ZwilStore& store);
UndoBrief undoLast(const ZwilStore& store);

}  // namespace Cleaner
}  // namespace zwil
