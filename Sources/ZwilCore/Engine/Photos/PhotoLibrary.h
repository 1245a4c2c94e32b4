#pragma once
// The user's photo library: the image files under the Pictures folder (see
// platform::photoLibraryFolder), indexed by a catalogue in the data folder the caller names
// (ZwilStore's base). Access
// (PhotoAccess.cpp), fetch (PhotoFetch.cpp), the album (PhotoAlbum.cpp) and deletion
// (PhotoDeletion.cpp).
//
// The two questions that need a person, "may ZwilBrumo use the photo library" and "delete these
// photos", are answered by the PhotoQuestions the caller gives; only the desktop application
// fills them. With none: access that is not determined ends as denied, and a deletion fails.
//
// Thread-safety: every operation may run on any thread; the questions are asked on the caller's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/MountTable.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Photos/PhotoAsset.h"
#include "ZwilCore/Engine/Photos/PhotoQuestions.h"
#include "ZwilCore/Engine/Progress.h"

namespace zwil::PhotoLibrary {

// The album: a folder of this name at the top of the library holding links to its photos.
// The dash is U+2013.
inline constexpr std::string_view albumName = "ZwilBrumo \u2013 Duplicates";

// The library folder (resolved) and the catalogue file in `dataFolder`.
std::string libraryFolder();
std::string catalogueFile(const std::filesystem::path& dataFolder);

// The recorded answer, or restricted when the library folder exists but cannot be read and
// written by this user.
platform::PhotoAccess accessStatus();

// The library folder exists but this user cannot read and change it: its permissions are the
// cause, and no answer to the access question helps.
bool outOfReach();

// `text` with the usual places an access text names (~/.config/app.velmora.zwilbrumo/photos-access
// and ~/Pictures) replaced by where the grant file and the library folder really are.
std::string withRealPlaces(std::string_view text);

// Throws ZwilError naming the library folder when it does not exist or is not a folder.
void requireFolder();

// Returns when the process may use the library; else throws ZwilError telling the user what to
// do (limited access counts as no access). A library folder that is missing, or that this user
// cannot change, is refused before anything is asked. Not determined: asks `questions.access`,
// or, with none, ends as denied.
void ensureAccess(const PhotoQuestions& questions);

// Asks `questions.access` whatever was recorded before (the user may change their mind) and
// records a definite answer; returns the access now in force. Without it nothing is asked.
platform::PhotoAccess askAccess(const PhotoQuestions& questions);

// Called after each photo: (index, total) for the indices 0, 200, 400 ...
using FetchProgress = std::function<void(int64_t index, int64_t total)>;

// What a fetch could not read of the photos it returned, for its caller to say.
struct FetchReport {
  // Photos whose capture date and rating were not read (the metadata module could not be
  // loaded): their dates are the files' times and none counts as a favourite.
  int64_t withoutMetadata = 0;
  std::string metadataUnavailable;  // why, when withoutMetadata > 0
};

// Every photo created in [from, to) (either bound may be absent), oldest first, with the hash
// and colour grid of its thumbnail. Refreshes the catalogue first: new and changed files are
// read, missing ones dropped. A photo that cannot be read gives a record without a hash. Each
// photo carries the file it is now (PhotoAsset::file), or none when it changed after it was read.
// A library on a read-only file system is read as any other. Throws ZwilError("Scan cancelled.")
// when `cancelled` answers true, ZwilError("Could not look at photos: " + reason + ".") when a
// photo of the range could not be read for want of the image module, and ZwilError for a library
// folder that is missing or is a file, or a catalogue that cannot be opened. `report`, when
// given, is filled.
std::vector<PhotoAsset> fetch(const std::filesystem::path& dataFolder, std::optional<Date> from,
                              std::optional<Date> to, const FetchProgress& progress = {},
                              const Stop& cancelled = {}, FetchReport* report = nullptr);

// Adds the photos to the album, creating it when missing, and returns how many of them are
// still in the library (photos already in the album count again). An empty list returns 0 and
// touches nothing. Throws ZwilError, also for a library on a read-only file system.
int64_t addToAlbum(const std::filesystem::path& dataFolder, const std::vector<std::string>& ids);

// The start of every deletion failure, before the reason.
inline constexpr std::string_view deletionFailed = "Photos could not delete: ";

// One group of a deletion, as its scan recorded it: the photo it keeps and the extras to delete.
// Each photo counts only while its path names the file the scan saw (PhotoAsset::file); a photo
// the scan recorded no file for is treated as changed.
struct DeletionGroup {
  int64_t number = 0;  // the group's number in its scan
  PhotoAsset keeper;
  std::vector<PhotoAsset> extras;
};

struct DeletionOutcome {
  int64_t moved = 0;
  bool declined = false;  // the user said no; nothing moved
  // Groups left whole, or stopped part way, because their photo to keep is gone, changed or being
  // moved by another mover, ascending.
  std::vector<int64_t> skippedGroups;
  // One line per confirmed photo that stayed where it was, "PATH: reason", in order: changed or
  // gone since it was looked at, held by another mover, or refused by the Trash.
  std::vector<std::string> leftInPlace;
  // One line per extra of a group kept that was not offered to the user, "PATH: reason", in
  // order: changed or gone since the scan, a favourite now, on a network drive.
  std::vector<std::string> passedOver = {};

  bool operator==(const DeletionOutcome&) const = default;
};

// Moves the extras that are not favourites to the Trash after the user confirms through
// `questions.deletion` (without it the deletion fails), and removes the album's links to them.
// Moves as the file cleaner does (see Cleaner.h): under the data folder's lock, each photo only
// while it is the file the scan recorded (never the catalogue's idea of it, which a later fetch
// refreshes), found through folders opened without links and under the library folder, and a
// group only while its photo to keep is the file the scan recorded, held. Extras that are gone,
// changed, favourites or on a network file system (by `mounts`) before the question are left
// alone with a line in `passedOver`. Asks nothing when no photo would move (nothing given, only
// favourites, every keeper gone). A library on a read-only file system throws
// ZwilError("Photos could not delete: " + reason) before the question. A photo changed while the
// user was asked throws ZwilError("Photos could not delete: " + reason) and nothing moves; a
// photo that cannot be moved afterwards stays with its line in `leftInPlace`, and the others
// still move. Throws ZwilError when the data folder cannot be used or locked.
DeletionOutcome deletePhotos(const std::filesystem::path& dataFolder,
                             const std::vector<DeletionGroup>& groups,
                             const PhotoQuestions& questions, const Stop& stop = {},
                             const platform::MountTable& mounts = platform::MountTable::current());

}  // namespace zwil::PhotoLibrary
