// PhotoLibrary::deletePhotos: confirmed by the user in the desktop application, then all of the
// photos or none move to the freedesktop Trash, where the file manager can restore them.

#include <unistd.h>

#include <algorithm>

#include "Platform/FileFacts.h"
#include "Platform/MountTable.h"
#include "Platform/PhotoMetadata.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoHooks.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

const std::string kFailed = "Photos could not delete: ";

bool onNetwork(const std::string& path, const platform::MountTable& mounts) {
  platform::FileFacts facts;
  return platform::fileFacts(path, facts) != 0 ||
         mounts.isNetworkDevice(facts.deviceMajor, facts.deviceMinor);
}

// Five stars now, even if the catalogue has not seen the new rating yet.
bool favouriteNow(const platform::CataloguePhoto& p) {
  const size_t dot = p.path.rfind('.');
  std::vector<std::string> sidecars{p.path + ".xmp"};
  if (dot != std::string::npos && dot > p.path.rfind('/') + 1)
    sidecars.push_back(p.path.substr(0, dot) + ".xmp");
  const auto rating = platform::readPhotoMetadata(p.path, sidecars).rating;
  return rating && *rating >= 5;
}

struct Moved {
  std::string original;
  std::string trashed;
};

void removeAlbumLinks(const std::string& library, const std::vector<Moved>& moved) {
  const std::string album = library + "/" + std::string(albumName);
  for (const auto& link : PhotoAlbumLinks::targets(album)) {
    const bool gone = std::any_of(moved.begin(), moved.end(),
                                  [&](const Moved& m) { return m.original == link.second; });
    if (gone) ::unlink((album + "/" + link.first).c_str());  // a stale link only points nowhere
  }
}

}  // namespace

int64_t deletePhotos(const std::vector<std::string>& ids) {
  if (ids.empty()) return 0;
  const std::string library = libraryFolder();
  const std::vector<platform::CataloguePhoto> found =
      withCatalogue([&](platform::PhotoCatalogue& c) { return c.byIds(ids); });

  // Favourites never go; nor do photos changed since they were catalogued (the user reviewed
  // another picture) or photos on a network file system (its Trash may not be the user's).
  const platform::MountTable mounts = platform::MountTable::current();
  std::vector<platform::CataloguePhoto> doomed;
  for (const platform::CataloguePhoto& p : found) {
    if (p.favorite || !PhotoAlbumLinks::unchanged(p) || onNetwork(p.path, mounts) || favouriteNow(p))
      continue;
    doomed.push_back(p);
  }
  if (doomed.empty()) return 0;

  const DeletionConfirmation confirm = installedConfirmation();
  if (!confirm)
    throw ZwilError(kFailed + "only the ZwilBrumo application can ask you to confirm a deletion.");
  std::vector<std::string> paths;
  for (const platform::CataloguePhoto& p : doomed) paths.push_back(p.path);
  if (!confirm(paths)) return 0;

  // The dialog may have stayed open a while: look again before anything moves.
  for (const platform::CataloguePhoto& p : doomed)
    if (!PhotoAlbumLinks::unchanged(p))
      throw ZwilError(kFailed + p.path + " changed while you were asked; nothing was moved.");

  std::vector<Moved> moved;
  for (const platform::CataloguePhoto& p : doomed) {
    try {
      moved.push_back({p.path, platform::trashItem(p.path)});
    } catch (const std::exception& e) {
      std::string stuck;
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        try {
          platform::restoreItem(it->trashed, it->original);
        } catch (const std::exception&) {
          stuck += " " + it->original + " stays in the Trash.";
        }
      }
      throw ZwilError(kFailed + e.what() + stuck);
    }
  }

  removeAlbumLinks(library, moved);
  std::vector<std::string> movedIds;
  for (const platform::CataloguePhoto& p : doomed) movedIds.push_back(p.id);
  try {
    withCatalogue([&](platform::PhotoCatalogue& c) {
      c.remove(movedIds);
      return 0;
    });
  } catch (const std::exception&) {
    // The next fetch drops them anyway.
  }
  return static_cast<int64_t>(moved.size());
}

}  // namespace zwil::PhotoLibrary
