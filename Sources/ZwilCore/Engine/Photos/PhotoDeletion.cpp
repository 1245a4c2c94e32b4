// PhotoLibrary::deletePhotos: confirmed by the user in the desktop application, then the photos
// move to the freedesktop Trash, where the file manager can restore them.
//
// Each photo moves as the file cleaner moves a file: found again through its folder opened
// without following links, and moved only while it is still the file the catalogue saw; the Trash
// checks that identity once more on arrival. A group moves only while its photo to keep is there
// unchanged. A failure part way puts back what moved, into the folders it left (held open, or
// opened again without links and checked to be the same), never through a path that may now be a
// link.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

#include "Platform/FileFacts.h"
#include "Platform/LinkFreePath.h"
#include "Platform/MountTable.h"
#include "Platform/PathText.h"
#include "Platform/PhotoMetadata.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/ScannedFile.h"
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

const std::string kFailed = "Photos could not delete: ";

// Folders held open for putting photos back; past this many a folder is opened again when
// needed, so a deletion across thousands of folders does not run out of descriptors.
constexpr std::size_t kHeldFolders = 256;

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

// The photo as it is now, looked at through its folder; false when it is not the file the
// catalogue saw (a regular file with its device, inode, size and modification time to the
// nanosecond: a file rewritten at once may get the same inode back) or lies outside the library.
bool lookUp(FolderCache& folders, const std::string& library, const platform::CataloguePhoto& p,
            int& folder, std::string& name, platform::FileFacts& facts) {
  if (!inLibrary(p.path, library)) return false;
  name = platform::lastName(p.path);
  folder = folders.open(platform::parentFolder(p.path));
  // The catalogue keeps the device as the walk gives it: the low 32 bits of st_dev.
  return folder >= 0 && platform::fileFacts(folder, name.c_str(), facts) == 0 &&
         facts.type == platform::FileType::regular &&
         static_cast<int32_t>(static_cast<uint32_t>(facts.device)) == p.device &&
         facts.inode == p.inode && static_cast<int64_t>(facts.size) == p.size &&
         facts.modifiedMillis && *facts.modifiedMillis == p.modifiedMillis;
}

struct Moved {
  std::string original;
  std::string trashed;
  uint64_t device = 0;  // the photo's identity as it moved
  uint64_t inode = 0;
  std::shared_ptr<platform::Descriptor> folder;  // the folder it left, when held
  uint64_t folderDevice = 0;
  uint64_t folderInode = 0;
};

// Moves one photo back into the folder it left; false when it cannot.
bool putBack(platform::Trash& trash, const Moved& m) {
  try {
    const std::optional<platform::TrashedItem> item = trash.find(m.trashed, m.original);
    if (!item || item->facts.device != m.device || item->facts.inode != m.inode) return false;
    platform::Descriptor reopened;
    int folder = m.folder ? m.folder->get() : -1;
    if (folder < 0) {
      reopened = platform::openFolderWithoutLinks(platform::parentFolder(m.original));
      folder = reopened.get();
    }
    struct stat st {};
    if (folder < 0 || ::fstat(folder, &st) != 0 ||
        static_cast<uint64_t>(st.st_dev) != m.folderDevice ||
        static_cast<uint64_t>(st.st_ino) != m.folderInode)
      return false;
    trash.takeBack(*item, folder, platform::lastName(m.original));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void removeAlbumLinks(const std::string& library, const std::vector<Moved>& moved) {
  const std::string album = library + "/" + std::string(albumName);
  for (const auto& link : PhotoAlbumLinks::targets(album)) {
    const bool gone = std::any_of(moved.begin(), moved.end(),
                                  [&](const Moved& m) { return m.original == link.second; });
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
                             const PhotoQuestions& questions) {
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
  int folder = -1;
  std::string name;
  platform::FileFacts st;
  std::vector<Planned> plan;
  for (const DeletionGroup& g : groups) {
    if (g.extras.empty()) continue;
    const auto keeper = found.find(g.keeper);
    if (keeper == found.end() || !lookUp(folders, library, keeper->second, folder, name, st)) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    Planned planned{g.number, keeper->second, {}};
    for (const std::string& id : g.extras) {
      const auto it = found.find(id);
      if (it == found.end() || it->second.favorite || id == g.keeper) continue;
      const platform::CataloguePhoto& p = it->second;
      if (!lookUp(folders, library, p, folder, name, st) ||
          mounts.isNetworkDevice(st.deviceMajor, st.deviceMinor) || favouriteNow(p))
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
      if (!lookUp(folders, library, p, folder, name, st))
        throw ZwilError(kFailed + p.path + " changed while you were asked; nothing was moved.");

  platform::Trash trash(mounts);
  std::vector<Moved> moved;
  std::vector<std::string> movedIds;
  // The folders photos left, by identity.
  std::map<std::pair<uint64_t, uint64_t>, std::shared_ptr<platform::Descriptor>> held;
  for (const Planned& g : plan) {
    if (!lookUp(folders, library, g.keeper, folder, name, st)) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    for (const platform::CataloguePhoto& p : g.doomed) {
      // Changed since the look above: left where it is, not counted.
      if (!lookUp(folders, library, p, folder, name, st)) continue;
      Moved m{p.path, "", st.device, st.inode, nullptr, 0, 0};
      struct stat folderSt {};
      if (::fstat(folder, &folderSt) == 0) {
        m.folderDevice = static_cast<uint64_t>(folderSt.st_dev);
        m.folderInode = static_cast<uint64_t>(folderSt.st_ino);
      }
      try {
        m.trashed = trash.put(platform::TrashItem{folder, name, p.path, m.device, m.inode});
      } catch (const std::exception& e) {
        std::string stuck;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
          if (!putBack(trash, *it)) stuck += " " + it->original + " stays in the Trash.";
        throw ZwilError(kFailed + e.what() + stuck);
      }
      auto& shared = held[{m.folderDevice, m.folderInode}];
      if (!shared && held.size() <= kHeldFolders)
        shared = std::make_shared<platform::Descriptor>(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
      m.folder = shared;
      moved.push_back(std::move(m));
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
