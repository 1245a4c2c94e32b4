#pragma once
// The desktop Trash, laid out as freedesktop.org defines it for every desktop, so that what the
// program trashes shows up in (and can be restored from) the user's file manager.
//
// Files on the device of the home trash go to $XDG_DATA_HOME/Trash (default
// ~/.local/share/Trash), as GLib decides; files on another device go to $topdir/.Trash/$uid of
// their mount when $topdir/.Trash is a real sticky folder owned by root, else to
// $topdir/.Trash-$uid. Each trashed item has info/NAME.trashinfo, written before the item moves and
// written again when an emptying of the Trash took it before the item arrived. Moves are renames
// only: nothing is copied, nothing deleted and nothing replaced; when the chosen Trash cannot take
// an item (a home trash mounted on its own, read-only) it stays where it is and the call throws. An
// item that lies in a Trash of this user already is never moved.
//
// Thread-safety: a Trash object is used by one thread at a time; separate objects and processes
// never hand out the same trash name (the .trashinfo is created exclusively).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Platform/ExactTimes.h"
#include "Platform/FileFacts.h"
#include "Platform/MountTable.h"
#include "Platform/TrashFolders.h"

namespace platform {

// A failed trash or restore. The message names the act, the item and the system's reason;
// `code` is the errno of the failing call (0 when there is none).
class TrashError : public std::runtime_error {
 public:
  TrashError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The Trash folder a Trash object moves into is no longer the one at its path (renamed, moved or
// deleted while in use): nothing more goes there. `now` is where it lies now ("" when it has no
// path any more).
class TrashMovedAway : public TrashError {
 public:
  TrashMovedAway(const std::string& message, std::string folder, std::string now)
      : TrashError(message, ESTALE), folder_(std::move(folder)), now_(std::move(now)) {}
  const std::string& folder() const { return folder_; }
  const std::string& now() const { return now_; }

 private:
  std::string folder_;
  std::string now_;
};

// A Trash folder as it was used: the device and inode of its files/. Another folder put at its
// path later (a new Trash made once it was moved away) is not it.
struct TrashIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;

  bool operator==(const TrashIdentity&) const = default;
};

// Where put sent an item: its path in files/, and the item's times as it lies there (the move
// itself set the inode-change time), absent when it could not be looked at.
struct Trashed {
  Trashed(std::string at) : path(std::move(at)) {}  // a place alone, without the times
  Trashed(std::string at, std::optional<ExactTimes> timesThere)
      : path(std::move(at)), times(timesThere) {}
  std::string path;
  std::optional<ExactTimes> times;
  std::optional<TrashIdentity> trash = std::nullopt;  // the Trash folder it went to
};

// An item to trash, named inside a folder the caller opened (so no link on its path can
// redirect the move), with the identity it must have.
struct TrashItem {
  int folder = -1;      // the open folder that holds it
  std::string name;     // its name in that folder
  std::string path;     // its absolute path without links: what the .trashinfo records
  uint64_t device = 0;  // st_dev and st_ino of the item; the item that reached the Trash must
  uint64_t inode = 0;   // have them, else it is put back and the call throws
};

struct TrashFolder;

// An item found in files/ of a Trash of this user, ready to be moved back.
struct TrashedItem {
  std::string path;  // as the caller named it
  FileFacts facts;   // of the item itself (a final link is not followed)
  std::shared_ptr<const TrashFolder> trash;
  std::string name;  // in files/
  // Its .trashinfo is gone (an emptying of the Trash took it): whether the item is still the one
  // moved must be decided by the item alone.
  bool withoutInfo = false;
  // Its times, looked at only when `withoutInfo`.
  std::optional<ExactTimes> times = std::nullopt;
};

// The Trash folders of one operation (a cleanup, an undo): the mount table is read once and
// each Trash folder is opened once.
class Trash {
 public:
  explicit Trash(MountTable mounts = MountTable::current());
  // Calls settle() when it was not called.
  ~Trash();
  Trash(const Trash&) = delete;
  Trash& operator=(const Trash&) = delete;

  // Called with the item's path in the Trash before its name there is reserved (its .trashinfo
  // written), and again with each further name tried when that one is taken; the last call
  // names where the item goes. When it throws, nothing has been written or moved and the
  // exception passes on.
  using BeforeMove = std::function<void(const std::string& trashed)>;

  // Moves the item into the Trash of its file system and returns its new path,
  // ".../files/NAME". Moves in only where the Trash folder, files/ and info/ are the user's own.
  // Throws TrashError; the item is then where it was. Throws TrashMovedAway when the Trash folder
  // this object moved into before is no longer the one at its path.
  Trashed put(const TrashItem& item, const BeforeMove& beforeMove = nullptr);

  // The last look at what this object moved in: writes again the .trashinfo of any item that an
  // emptying of the Trash took while the item was on its way, and watches those while the
  // emptier is at work (up to 2 s). Call it before the operation lets go of the data folder's
  // lock; later calls do nothing until more items move.
  void settle();

  // The item at `trashed` when it lies in files/ of a Trash of this user (the home trash or a
  // valid one of a mount) and its .trashinfo names `original`, or has no .trashinfo at all
  // (`withoutInfo`). Absent when files/ holds nothing of that name or its .trashinfo names
  // another path. Throws TrashError: code ENOENT when that Trash folder is gone from its path
  // (whatever it held may lie elsewhere), or when the Trash folder at its path is not `usedTrash`
  // (the one the item was moved to, where known); EPERM when `trashed` lies in no Trash of this
  // user.
  std::optional<TrashedItem> find(const std::string& trashed, const std::string& original,
                                  const std::optional<TrashIdentity>& usedTrash = std::nullopt);

  // Removes the .trashinfo that a move to `trashed` left without moving (a process killed
  // between the two), or that a restore left after moving the item back: only when files/
  // holds nothing of that name and the .trashinfo names `original` (or is empty: its write was
  // cut short). Returns whether it did.
  bool forgetUnmoved(const std::string& trashed, const std::string& original);

  // Moves a found item back into the open folder `folder` as `name` and removes its .trashinfo.
  // Never replaces an existing item: that case throws with code EEXIST. Throws TrashError.
  void takeBack(const TrashedItem& item, int folder, const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The words for a Trash folder that is no longer the one at its path: "FOLDER is gone from its
// place".
std::string goneFromItsPlace(const std::string& folder);

// Moves the item at `path` (not following a final symbolic link; its folder as the path names
// it) into the Trash and returns its new path. Throws TrashError; the item is then untouched.
std::string trashItem(const std::string& path);

// Moves an item from the Trash (`trashed`, as trashItem returned it) back to `original` and
// removes its .trashinfo, as a file manager's restore does. Never replaces an existing item:
// that case throws with code EEXIST. Does not create missing folders. Throws TrashError.
void restoreItem(const std::string& trashed, const std::string& original);

}  // namespace platform
