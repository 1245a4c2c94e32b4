// PhotoLibrary::addToAlbum: the album is a folder at the top of the library holding symbolic
// links to its photos. Walks never follow or list links, so the album never doubles a photo.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "Platform/FileFacts.h"
#include "Platform/SystemError.h"
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

// "name.jpg", then "name (2).jpg", "name (3).jpg" ... : the first that names nothing yet.
std::string freeName(const std::string& album, const std::string& filename) {
  const size_t dot = filename.rfind('.');
  // A dot at the very start is part of the name, not an extension: ".jpg" gives ".jpg (2)", while
  // "a.tar.gz" gives "a.tar (2).gz".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? filename.substr(0, dot) : filename;
  const std::string extension = hasExtension ? filename.substr(dot) : std::string();
  std::string name = filename;
  struct stat st {};
  // lstat counts a dangling link as a taken name, as symlink would refuse it too.
  for (int n = 2; ::lstat((album + "/" + name).c_str(), &st) == 0; ++n)
    name = stem + " (" + std::to_string(n) + ")" + extension;
  return name;
}

}  // namespace

// Looks the ids up in the catalogue, keeps the photos whose files are still there and links those
// into the album. The result counts photos present, not links made: of three ids with one file
// gone and one already linked, it returns 2 after making one link. A failure part way leaves the
// links made so far, and a repeated call skips them by their targets.
int64_t addToAlbum(const std::filesystem::path& dataFolder, const std::vector<std::string>& ids) {
  if (ids.empty()) return 0;
  const std::string library = libraryFolder();
  const std::vector<platform::CataloguePhoto> found =
      withCatalogue(dataFolder, [&](platform::PhotoCatalogue& c) { return c.byIds(ids); });
  std::vector<platform::CataloguePhoto> present;
  for (const platform::CataloguePhoto& p : found)
    if (PhotoAlbumLinks::stillThere(p)) present.push_back(p);
  if (present.empty()) throw ZwilError("Those photos are no longer in your library. Scan again.");
  if (platform::onReadOnlyFileSystem(library))
    throw ZwilError("Could not add photos to the album \"" + std::string(albumName) +
                    "\": the photo library " + library + " is on a read-only file system.");

  const std::string album = library + "/" + std::string(albumName);
  struct stat st {};
  // lstat does not follow a link standing in the album's place, so such a link fails the folder
  // check below instead of sending the new links elsewhere.
  if (::lstat(album.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(album.c_str(), 0755) != 0)
      throw ZwilError("Could not create the album \"ZwilBrumo \u2013 Duplicates\".");
  } else if (!S_ISDIR(st.st_mode)) {
    throw ZwilError("Could not create the album \"ZwilBrumo \u2013 Duplicates\".");
  }

  const std::map<std::string, std::string> linked = PhotoAlbumLinks::targets(album);
  for (const platform::CataloguePhoto& p : present) {
    bool already = false;
    // Compared by target, not by name, so a link the user renamed still counts as this photo's.
    for (const auto& [name, target] : linked) already = already || target == p.path;
    if (already) continue;
    // Chosen anew for each photo, after the earlier links exist: two photos called "a.jpg" from
    // different folders become "a.jpg" and "a (2).jpg".
    const std::string name = freeName(album, p.filename);
    if (::symlink(PhotoAlbumLinks::relativeTarget(library, p.path).c_str(), (album + "/" + name).c_str()) != 0)
      throw ZwilError("Could not add " + p.filename + " to the album \"" + std::string(albumName) +
                      "\": " + platform::systemReason(errno));
  }
  return static_cast<int64_t>(present.size());
}

}  // namespace zwil::PhotoLibrary
