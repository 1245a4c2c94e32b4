// PhotoLibrary::deletePhotos: confirmed by the user in the desktop application, then the photos
// move to the freedesktop Trash, where the file manager can restore them.
//
// Photos move by the file cleaner's rules: under the data folder's lock, each group's photo to
// keep held while its extras move and each extra held while it moves (FileHolds.h), so a file
// cleanup or another deletion, of any data folder, never takes the copy this one keeps. A photo
// moves only while it is the file the catalogue saw (the scan's identity rule), found through its
// folder opened without following links; the Trash checks that identity once more on arrival. A
// photo that cannot be moved stays where it is with a line, and the others still move.

#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "Platform/MountTable.h"
#include "Platform/PhotoMetadata.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

const std::string kFailed(deletionFailed);

// A path the library's walk could have given: under the library folder, with no "." or ".."
// part and no empty one, so no row of the catalogue can name a file elsewhere.
bool inLibrary(const std::string& path, const std::string& library) {
  if (path.size() <= library.size() + 1 || path.compare(0, library.size(), library) != 0 ||
      path[library.size()] != '/')
    return false;
  std::string_view rest(path);
  rest.remove_prefix(library.size() + 1);
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

// Five stars now, even if the catalogue has not seen the new rating yet.
bool favouriteNow(const platform::CataloguePhoto& p) {
  const auto rating = platform::readPhotoMetadata(p.path, platform::sidecarsOf(p.path)).rating;
  return rating && *rating >= 5;
}

// The photo as the catalogue recorded it; the catalogue keeps what the walk gives.
RecordedFile recorded(const platform::CataloguePhoto& p) {
  return {p.path, static_cast<int32_t>(p.device), p.inode, p.size, p.modifiedMillis};
}

// The photo as it is now, looked at through its folder; false when it is not the file the
// catalogue saw or lies outside the library.
bool lookUp(FolderCache& folders, const std::string& library, const platform::CataloguePhoto& p,
            FileLook& look) {
  return inLibrary(p.path, library) && zwil::lookUp(folders, recorded(p), look);
}

void removeAlbumLinks(const std::string& library, const std::vector<std::string>& moved) {
  const std::string album = library + "/" + std::string(albumName);
  for (const auto& link : PhotoAlbumLinks::targets(album)) {
    const bool gone = std::find(moved.begin(), moved.end(), link.second) != moved.end();
    if (gone) ::unlink((album + "/" + link.first).c_str());  // a stale link only points nowhere
  }
}

struct Planned {
  int64_t number = 0;
  platform::CataloguePhoto keeper;
  std::vector<platform::CataloguePhoto> doomed;
};

}  // namespace

DeletionOutcome deletePhotos(const std::filesystem::path& dataFolder,
                             const std::vector<DeletionGroup>& groups,
                             const PhotoQuestions& questions, const Cancelled& stop) {
  DeletionOutcome outcome;
  std::vector<std::string> ids;
  for (const DeletionGroup& g : groups) {
    if (g.extras.empty()) continue;
    ids.push_back(g.keeper);
    ids.insert(ids.end(), g.extras.begin(), g.extras.end());
  }
  if (ids.empty()) return outcome;
  const std::string library = libraryFolder();
  std::map<std::string, platform::CataloguePhoto> found;
  for (platform::CataloguePhoto& p :
       withCatalogue(dataFolder, [&](platform::PhotoCatalogue& c) { return c.byIds(ids); }))
    found.emplace(p.id, std::move(p));

  // A group whose photo to keep is gone or changed is skipped whole. Favourites never go; nor do
  // photos changed since they were catalogued (the user reviewed another picture) or photos on a
  // network file system (its Trash may not be the user's).
  const platform::MountTable mounts = platform::MountTable::current();
  FolderCache folders;
  FileLook look;
  std::vector<Planned> plan;
  for (const DeletionGroup& g : groups) {
    if (g.extras.empty()) continue;
    const auto keeper = found.find(g.keeper);
    if (keeper == found.end() || !lookUp(folders, library, keeper->second, look)) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    Planned planned{g.number, keeper->second, {}};
    for (const std::string& id : g.extras) {
      const auto it = found.find(id);
      if (it == found.end() || it->second.favorite || id == g.keeper) continue;
      const platform::CataloguePhoto& p = it->second;
      if (!lookUp(folders, library, p, look) ||
          mounts.isNetworkDevice(major(look.st.st_dev), minor(look.st.st_dev)) || favouriteNow(p))
        continue;
      planned.doomed.push_back(p);
    }
    if (!planned.doomed.empty()) plan.push_back(std::move(planned));
  }
  std::sort(outcome.skippedGroups.begin(), outcome.skippedGroups.end());
  if (plan.empty()) return outcome;

  const DeletionConfirmation& confirm = questions.deletion;
  if (!confirm)
    throw ZwilError(kFailed + "only the ZwilBrumo application can ask you to confirm a deletion.");
  std::vector<std::string> paths;
  for (const Planned& g : plan)
    for (const platform::CataloguePhoto& p : g.doomed) paths.push_back(p.path);
  if (!confirm(paths)) {
    outcome.declined = true;
    return outcome;
  }

  // The dialog may have stayed open a while: look again before anything moves.
  for (const Planned& g : plan)
    for (const platform::CataloguePhoto& p : g.doomed)
      if (!lookUp(folders, library, p, look))
        throw ZwilError(kFailed + p.path + " changed while you were asked; nothing was moved.");

  // A cleanup may hold the data folder a while; an application that quits stops waiting for it.
  const std::optional<DataFolder::ChangeLock> lock =
      DataFolder::ChangeLock::unlessStopped(dataFolder, stop);
  if (!lock) throw ZwilError(DataFolder::stoppedWaiting(dataFolder));
  platform::Trash trash(mounts);
  HeldKeepers keepers;
  std::vector<std::string> moved;
  std::vector<std::string> movedIds;
  for (const Planned& g : plan) {
    if (!keepers.hold(folders, {recorded(g.keeper)})) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    for (const platform::CataloguePhoto& p : g.doomed) {
      platform::Descriptor held;
      const Held state = holdToMove(folders, recorded(p), keepers, look, held);
      if (state != Held::yes) {
        outcome.leftInPlace.push_back(notHeldLine(p.path, state));
        continue;
      }
      try {
        trash.put(platform::TrashItem{look.folder, look.name, p.path,
                                      static_cast<uint64_t>(look.st.st_dev),
                                      static_cast<uint64_t>(look.st.st_ino)});
      } catch (const std::exception& e) {
        outcome.leftInPlace.push_back(p.path + ": " + e.what());
        continue;
      }
      moved.push_back(p.path);
      movedIds.push_back(p.id);
    }
  }
  std::sort(outcome.skippedGroups.begin(), outcome.skippedGroups.end());

  removeAlbumLinks(library, moved);
  try {
    withCatalogue(dataFolder, [&](platform::PhotoCatalogue& c) {
      c.remove(movedIds);
      return 0;
    });
  } catch (const std::exception&) {
    // The next fetch drops them anyway.
  }
  outcome.moved = static_cast<int64_t>(moved.size());
  return outcome;
}

}  // namespace zwil::PhotoLibrary
