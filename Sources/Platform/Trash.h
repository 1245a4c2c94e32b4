#pragma once
// The desktop Trash, laid out as freedesktop.org defines it for every desktop, so that what the
// program trashes shows up in (and can be restored from) the user's file manager.
//
// Files on the file system of the home trash go to $XDG_DATA_HOME/Trash (default
// ~/.local/share/Trash); files on another mount go to $topdir/.Trash/$uid when $topdir/.Trash is a
// real sticky folder, else to $topdir/.Trash-$uid. Each trashed item has info/NAME.trashinfo,
// written before the item moves. Moves are renames only: nothing is copied, nothing deleted and
// nothing replaced; when no Trash can take an item it stays where it is and the call throws.
//
// Thread-safety: calls may run on any thread; two calls never hand out the same trash name
// (the .trashinfo is created exclusively), even across processes.

#include <stdexcept>
#include <string>
#include <vector>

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

// $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/Trash.
std::string homeTrashDir();

// Moves the item at `path` (not following a final symbolic link) into the Trash of its file
// system and returns its new path, ".../files/NAME". Throws TrashError; the item is then untouched.
std::string trashItem(const std::string& path);

// Moves an item from the Trash (`trashed`, as trashItem returned it) back to `original` and
// removes its .trashinfo. Never replaces an existing item: that case throws with code EEXIST.
// Does not create missing folders. Throws TrashError.
void restoreItem(const std::string& trashed, const std::string& original);

// For tests on machines where mounting is not possible: folders treated as mount points besides
// those of the system. Their content then counts as "another file system" for the choice of
// Trash (the rename still succeeds, as they are not real mounts).
void setPretendMountPoints(std::vector<std::string> folders);

}  // namespace platform
