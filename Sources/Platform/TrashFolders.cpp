/*
 * Tells from a path and the mount table whether a folder is a Trash and of which kind: the user's
 * home one, or one at the top of a mount. The constructor works out the home path and the
 * effective user's folder names once, and the lookups compare against them. named judges a single
 * folder, holds climbs from a path through its parents, and holdsAnyones widens that climb to
 * other users' Trash folders.
 */
#include "Platform/TrashFolders.h"

#include <unistd.h>

#include <string_view>

#include "Platform/PathText.h"
#include "Platform/ResolvedPath.h"
#include "Platform/UserFolders.h"

namespace platform {

namespace {

constexpr std::string_view kShared = ".Trash";

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string resolved(const std::string& path) { return resolvedPath(path).value_or(path); }

}  // namespace

std::string homeTrashDir() { return joinPath(dataHome(), "Trash"); }

// Keeps a pointer to `mounts`, which must outlive this object. homeResolved_ is built from home_
// and own_ from uid_, so the members must be declared in that order.
TrashFolders::TrashFolders(const MountTable& mounts)
    : mounts_(&mounts),
      home_(homeTrashDir()),
      homeResolved_(resolved(home_)),
      uid_(std::to_string(::geteuid())),
      own_(".Trash-" + uid_) {}

TrashFolders::Named TrashFolders::named(const std::string& folder) const {
  if (folder == home_ || folder == homeResolved_) return {Kind::home, {}};
  // Asked of every folder a walk enters: the name is looked at in place.
  const std::size_t slash = folder.find_last_of('/');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(folder)
                                    : std::string_view(folder).substr(slash + 1);
  if (name != own_ && name != uid_) return {};
  std::string top = parentFolder(folder);
  const bool shared = name == uid_;
  if (shared) {
    // $uid counts only inside a mount's .Trash: /home/ana/1000 is an ordinary folder.
    if (lastName(top) != kShared) return {};
    top = parentFolder(top);
  }
  // With uid 1000 and a mount at /media/usb, /media/usb/.Trash-1000 counts, but
  // /media/usb/docs/.Trash-1000 does not.
  if (mounts_->mountPointOf(top) != top) return {};
  return {shared ? Kind::shared : Kind::own, std::move(top)};
}

bool TrashFolders::holds(const std::string& path) const {
  std::string at = path;
  // A relative or empty path gives false; "/" itself is still tested before the climb ends.
  while (!at.empty() && at[0] == '/') {
    if (isTrash(at)) return true;
    if (at == "/") break;
    at = parentFolder(at);
  }
  return false;
}

bool TrashFolders::holdsAnyones(const std::string& path) const {
  if (holds(path)) return true;
  std::string at = path;
  while (at.size() > 1 && at[0] == '/') {
    const std::string name = lastName(at);
    const std::string parent = parentFolder(at);
    if (name == "Trash" && lastName(parent) == "share" &&
        lastName(parentFolder(parent)) == ".local")
      return true;
    // At least one digit must follow the dash: .Trash-1001 passes, .Trash- and .Trash-old do not.
    const bool volumeTrash =
        name == kShared ||
        (name.size() > kShared.size() + 1 && name.compare(0, kShared.size(), kShared) == 0 &&
         name[kShared.size()] == '-' &&
         allDigits(std::string_view(name).substr(kShared.size() + 1)));
    if (volumeTrash && mounts_->mountPointOf(parent) == parent) return true;
    at = parent;
  }
  return false;
}

std::string TrashFolders::pathAt(const std::string& top, Kind kind) const {
  return joinPath(top, kind == Kind::shared ? std::string(kShared) + "/" + uid_ : own_);
}

}  // namespace platform
