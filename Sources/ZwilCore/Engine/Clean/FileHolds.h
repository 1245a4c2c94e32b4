#pragma once
// Holding the files a mover works on (internal to the cleaner and the photo deletion), so that two
// movers, whatever their data folder or user, never each move the copy the other keeps. Each
// keeper of a group is held by a shared advisory lock (flock) while the group's other files move,
// and each file to move by an exclusive one, taken without waiting, while it moves: a file that
// another mover keeps is left alone, and a keeper that another mover is moving counts as gone, so
// a group always has a copy in place. Files are found through folders opened without links (see
// ScannedFile.h) and held only while they are the recorded file. Not thread-safe; one set per
// operation.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Descriptor.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/ScannedFile.h"

namespace zwil {

// A recorded file as a look found it: its folder (owned by the FolderCache), its name there and
// its facts.
struct FileLook {
  int folder = -1;
  std::string name;
  struct stat st {};
};

// Looks at the file through its folder; nothing unless it is still the recorded file.
std::optional<FileLook> lookUp(FolderCache& folders, const RecordedFile& file);

enum class Held {
  yes,      // held
  changed,  // no longer the recorded file, or gone
  busy,     // another mover holds it
};

// The keepers of the group being moved, held shared. A lock keeps only other movers away: an
// editor or a sync client may still rewrite, replace or delete a keeper while its group moves, so
// each is looked at again before every move of the group (intact()).
class HeldKeepers {
 public:
  // Lets go of the keepers held so far and holds every keeper that is still the recorded file;
  // false when none is. One is enough: it stays in place while the group's other files move.
  bool hold(FolderCache& folders, const std::vector<RecordedFile>& keepers);
  // Whether the file `st` describes is one of the keepers held (another name of it).
  bool holds(const struct stat& st) const;
  // Whether a keeper held is still as it was when held: through its descriptor the same link
  // count, size and modification and inode-change times, and its name in its folder still leading
  // to it. A keeper found otherwise is let go for good. Two system calls while the first holds.
  bool intact();
  // A file `st` describes moved: when it is another name of a held keeper, the rename set that
  // keeper's inode-change time, which is taken as it is now.
  void otherNameMoved(const struct stat& st);

 private:
  struct Keeper {
    platform::Descriptor fd;
    std::shared_ptr<const platform::Descriptor> folder;  // open even once the cache lets it go
    std::string name;
    struct stat st {};  // as held
  };
  std::vector<Keeper> held_;
};

// A file as a mover tried to hold it.
struct HeldFile {
  Held state = Held::changed;
  FileLook look;            // where it is, when held
  platform::Descriptor fd;  // open, and locked unless another name of a held keeper, when held
};

// Holds a file to move exclusively for as long as its `fd` stays open. Another name of a held
// keeper is held already, by that keeper's lock, and moving it keeps the keeper: it takes no lock
// of its own.
HeldFile holdToMove(FolderCache& folders, const RecordedFile& file, const HeldKeepers& keepers);

// The line for a file to move that was not held: "PATH: changed or gone since the scan", or
// "PATH: in use by another cleanup \u2014 not touched" (`state` busy).
std::string notHeldLine(const std::string& path, Held state);

// Puts back a file that moved to `trashed` from `original` (its folder reached without links),
// when the item there is still the file with `device` and `inode`: for a move made after its
// group's keeper changed. Never replaces what now lies at `original`. Returns whether it did.
bool takeBackMoved(platform::Trash& trash, FolderCache& folders, const std::string& trashed,
                   const std::string& original, uint64_t device, uint64_t inode);

// Tests only: called with the file's path between the look at it and its opening, where another
// program may put another file at its name.
inline void (*afterLookForTests)(const std::string& path) = nullptr;
// Tests only: called with the file's path between its opening and its lock, where another mover
// may move it away.
inline void (*afterOpenForTests)(const std::string& path) = nullptr;

}  // namespace zwil
