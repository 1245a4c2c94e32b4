#pragma once
// Which folders are this user's Trash folders, decided by path alone: the one rule the walk (which
// never enters them), the roots' check and the Trash itself ask. The folder names of a volume's
// Trash are built here and nowhere else.
//
// Thread-safety: immutable once built; safe to read from any thread. Reads the environment and
// resolves the home trash once, at construction; `mounts` must outlive it.

#include <string>

#include "Platform/MountTable.h"

namespace platform {

// $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/Trash.
std::string homeTrashDir();

class TrashFolders {
 public:
  enum class Kind { none, home, own, shared };
  // What a folder is: `top` is the mount it belongs to, for a volume's Trash.
  struct Named {
    Kind kind = Kind::none;
    std::string top;
  };

  explicit TrashFolders(const MountTable& mounts);

  // The absolute path `folder` (without links): the home trash (as named or as resolved),
  // $top/.Trash-$uid or $top/.Trash/$uid of a mount's top `top`, or none of them.
  Named named(const std::string& folder) const;
  // The absolute path `folder` (without links) is a Trash folder of this user.
  bool isTrash(const std::string& folder) const { return named(folder).kind != Kind::none; }
  // The absolute path `path` (without links) is such a folder or lies inside one.
  bool holds(const std::string& path) const;
  // The absolute path `path` (without links) is, or lies inside, a Trash folder of anyone: this
  // user's, any home's .local/share/Trash, or .Trash-<uid> or .Trash at a mount's top, whatever
  // the uid. A drive from another computer brings its owners' Trash folders along.
  bool holdsAnyones(const std::string& path) const;

  const std::string& home() const { return home_; }
  const std::string& uid() const { return uid_; }
  // ".Trash-$uid": the user's own Trash at a mount's top.
  const std::string& ownName() const { return own_; }
  // The path of a volume Trash of kind `own` or `shared` at the mount's top `top`.
  std::string pathAt(const std::string& top, Kind kind) const;

 private:
  const MountTable* mounts_;
  std::string home_;
  std::string homeResolved_;
  std::string uid_;
  std::string own_;
};

}  // namespace platform
