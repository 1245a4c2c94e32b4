// PhotoLibrary::deletePhotos: confirmed by the user in the desktop application, then the photos
// move to the freedesktop Trash, where the file manager can restore them.
//
// Photos move by the file cleaner's rules: under the data folder's lock, each group's photo to
// keep held while its extras move and each extra held while it moves (FileHolds.h), so a file
// cleanup or another deletion, of any data folder, never takes the copy this one keeps; the photo
// to keep is looked at again after each move, and once it changed the group stops. A photo
// moves only while it is the file the scan recorded, to the nanosecond of its modification and
// inode change times, found through its folder opened without following links; the Trash checks
// that identity once more on arrival. A photo that cannot be moved stays where it is with a
// line, and the others still move.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "Platform/FileFacts.h"
#include "Platform/LinkFreePath.h"
#include "Platform/MountTable.h"
#include "Platform/PathText.h"
#include "Platform/PhotoMetadata.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoMoveRecord.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

const std::string kFailed(deletionFailed);

// A path the library's walk could have given: under the library folder, with no "." or ".."
// part and no empty one, so no scan can name a file elsewhere.
bool inLibrary(const std::string& path, const std::string& library) {
  if (!platform::isInside(path, library)) return false;
  std::string_view rest(path);
  rest.remove_prefix(library.size() + (library.ends_with('/') ? 0 : 1));
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

// Five stars now, even if no fetch has seen the new rating yet.
bool favouriteNow(const std::string& path) {
  const auto rating = platform::readPhotoMetadata(path, platform::sidecarsOf(path)).rating;
  return rating && *rating >= 5;
}

// The photo as its scan recorded it, to the nanosecond of its times.
RecordedFile recorded(const PhotoFile& f) {
  return {.path = f.path,
          .device = platform::recordedDevice(f.device),
          .inode = f.inode,
          .size = f.size,
          .modifiedMillis = static_cast<double>(f.exactTimes.modifiedNs) / 1e6,
          .exactTimes = f.exactTimes};
}

// The photo as it is now, looked at through its folder; nothing when the scan recorded no file
// for it, or it is not that file, or that file lies outside the library.
std::optional<FileLook> lookUp(FolderCache& folders, const std::string& library,
                               const PhotoAsset& p) {
  if (!p.file || !inLibrary(p.file->path, library)) return std::nullopt;
  return zwil::lookUp(folders, recorded(*p.file));
}

// The path a line names: the recorded file's, else the photo's name.
const std::string& shownName(const PhotoAsset& p) { return p.file ? p.file->path : p.filename; }

// Unlinks the album's links to the moved photos. The album is opened without following links,
// so an album folder that is a link, or lies behind one, loses nothing.
void removeAlbumLinks(const std::string& library, const std::vector<std::string>& moved) {
  const std::string album = library + "/" + std::string(albumName);
  const platform::Descriptor folder = platform::openFolderWithoutLinks(album);
  if (!folder.open()) return;
  for (const auto& [name, target] : PhotoAlbumLinks::targets(folder.get(), album)) {
    if (std::find(moved.begin(), moved.end(), target) == moved.end()) continue;
    struct stat st {};
    // A stale link only points nowhere; anything but a link is not the album's.
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      ::unlinkat(folder.get(), name.c_str(), 0);
  }
}

struct Planned {
  int64_t number = 0;
  const PhotoAsset* keeper = nullptr;
  std::vector<const PhotoAsset*> doomed;
};

}  // namespace

DeletionOutcome deletePhotos(const std::filesystem::path& dataFolder,
                             const std::vector<DeletionGroup>& groups,
                             const PhotoQuestions& questions, const Stop& stop,
                             const platform::MountTable& mounts) {
  DeletionOutcome outcome;
  std::vector<std::string> ids;
  for (const DeletionGroup& g : groups)
    for (const PhotoAsset& p : g.extras) ids.push_back(p.id);
  if (ids.empty()) return outcome;
  // Favourites never go: without their ratings, no photo can be told apart from one.
  if (const std::string why = platform::photoMetadataUnavailable(); !why.empty())
    throw ZwilError(kFailed + why + ".");
  const std::string library = libraryFolder();
  // The catalogue only adds favourites a later fetch saw; what moves is decided by the scan.
  std::set<std::string> favourites;
  for (const platform::CataloguePhoto& p :
       withCatalogue(dataFolder, [&](platform::PhotoCatalogue& c) { return c.byIds(ids); }))
    if (p.favorite) favourites.insert(p.id);

  // A group whose photo to keep is gone or changed is skipped whole. Favourites never go; nor do
  // photos changed since the scan (the user reviewed another picture) or photos on a network
  // file system (its Trash may not be the user's).
  FolderCache folders;
  std::vector<Planned> plan;
  for (const DeletionGroup& g : groups) {
    if (g.extras.empty()) continue;
    if (!lookUp(folders, library, g.keeper)) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    Planned planned{g.number, &g.keeper, {}};
    for (const PhotoAsset& p : g.extras) {
      if (p.favorite || p.id == g.keeper.id ||
          (p.file && g.keeper.file && p.file->path == g.keeper.file->path))
        continue;
      std::string why;
      const std::optional<FileLook> look = lookUp(folders, library, p);
      if (!look) why = ": changed or gone since the scan";
      else if (mounts.isNetworkDevice(major(look->st.st_dev), minor(look->st.st_dev)))
        why = ": on a network drive without a Trash \u2014 not touched";
      else if (favourites.contains(p.id) || favouriteNow(p.file->path))
        why = ": a Favorite now \u2014 not touched";
      if (!why.empty()) {
        outcome.passedOver.push_back(shownName(p) + why);
        continue;
      }
      planned.doomed.push_back(&p);
    }
    if (!planned.doomed.empty()) plan.push_back(std::move(planned));
  }
  std::sort(outcome.skippedGroups.begin(), outcome.skippedGroups.end());
  if (plan.empty()) return outcome;
  if (platform::onReadOnlyFileSystem(library))
    throw ZwilError(kFailed + "the photo library " + library + " is on a read-only file system.");

  const DeletionConfirmation& confirm = questions.deletion;
  if (!confirm)
    throw ZwilError(kFailed + "only the ZwilBrumo application can ask you to confirm a deletion.");
  platform::Trash trash(mounts);
  // A killed deletion's stray .trashinfo goes before the question, so a declined deletion tidies
  // too. Only when the data folder is free at once: the dialog waits for no cleanup, and the
  // record is tidied again under the lock the moves take.
  if (const auto tidying = DataFolder::ChangeLock::tryNow(dataFolder))
    PhotoMoveRecord::tidy(dataFolder, trash);
  std::vector<std::string> paths;
  for (const Planned& g : plan)
    for (const PhotoAsset* p : g.doomed) paths.push_back(p->file->path);
  if (!confirm(paths)) {
    outcome.declined = true;
    return outcome;
  }

  // The dialog may have stayed open a while: look again before anything moves.
  for (const Planned& g : plan)
    for (const PhotoAsset* p : g.doomed)
      if (!lookUp(folders, library, *p))
        throw ZwilError(kFailed + p->file->path +
                        " changed while you were asked; nothing was moved.");

  // A cleanup may hold the data folder a while; an application that quits stops waiting for it.
  const DataFolder::ChangeLock lock(dataFolder, stop);
  PhotoMoveRecord record(dataFolder, trash);
  HeldKeepers keepers;
  std::vector<std::string> moved;
  std::vector<std::string> movedIds;
  for (const Planned& g : plan) {
    if (!keepers.hold(folders, {recorded(*g.keeper->file)})) {
      outcome.skippedGroups.push_back(g.number);
      continue;
    }
    // The photo to keep is looked at again before each move and after the last: once it changed,
    // the group's other photos stay, and the one moved since the last look comes back.
    bool unchecked = false;                   // a photo moved since the last look
    std::string lastTrashed;                  // where it lies
    std::pair<uint64_t, uint64_t> lastMoved;  // its device and inode
    const auto keeperChanged = [&] {
      outcome.skippedGroups.push_back(g.number);
      if (unchecked && takeBackMoved(trash, folders, lastTrashed, moved.back(), lastMoved.first,
                                     lastMoved.second)) {
        moved.pop_back();
        movedIds.pop_back();
      }
      unchecked = false;
    };
    for (const PhotoAsset* p : g.doomed) {
      const std::string& path = p->file->path;
      const HeldFile held = holdToMove(folders, recorded(*p->file), keepers);
      if (held.state != Held::yes) {
        outcome.leftInPlace.push_back(notHeldLine(path, held.state));
        continue;
      }
      if (unchecked && !keepers.intact()) {
        keeperChanged();
        break;
      }
      unchecked = false;
      const FileLook& look = held.look;
      const platform::TrashItem item{look.folder, look.name, path,
                                     static_cast<uint64_t>(look.st.st_dev),
                                     static_cast<uint64_t>(look.st.st_ino)};
      try {
        lastTrashed =
            trash.put(item, [&](const std::string& trashed) { record.intend(path, trashed); }).path;
      } catch (const std::exception& e) {
        outcome.leftInPlace.push_back(path + ": " + e.what());
        continue;
      }
      moved.push_back(path);
      movedIds.push_back(p->id);
      keepers.otherNameMoved(look.st);
      lastMoved = {item.device, item.inode};
      unchecked = true;
    }
    if (unchecked && !keepers.intact()) keeperChanged();
  }
  std::sort(outcome.skippedGroups.begin(), outcome.skippedGroups.end());
  // Its wait for an emptier at work ends while the lock is held.
  trash.settle();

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
