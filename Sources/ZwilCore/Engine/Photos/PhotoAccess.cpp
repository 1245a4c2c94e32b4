// Access to the photo library and its place.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "Platform/LinuxWording.h"
#include "Platform/PicturesFolder.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

// A path as the access texts show it: under the home folder with "~".
std::string shownPath(const std::string& path) { return platform::homeAsTilde(path); }

}  // namespace

// The table names the usual places.
std::string withRealPlaces(std::string_view text) {
  std::string out(text);
  const std::pair<std::string_view, std::string> places[] = {
      {"~/.config/app.velmora.zwilbrumo/photos-access", shownPath(platform::photoGrantFile())},
      {"~/Pictures", shownPath(libraryFolder())},
  };
  for (const auto& [usual, real] : places)
    if (const std::size_t at = out.find(usual); at != std::string::npos)
      out.replace(at, usual.size(), real);
  return out;
}

// A library folder that exists but that the user cannot read and change is out of reach
// whatever was answered; a missing one is not out of reach but absent (requireFolder). One on a
// read-only file system is in reach: a find only reads, and the album and deletion say what
// stops them.
bool outOfReach() {
  const std::string folder = libraryFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::access(folder.c_str(), R_OK | X_OK) != 0) return true;
  return ::access(folder.c_str(), W_OK) != 0 && errno != EROFS;
}

void requireFolder() {
  const std::string library = libraryFolder();
  struct stat st {};
  if (::stat(library.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    throw ZwilError("Photo library not found: " + library +
                    " (the Pictures folder: XDG_PICTURES_DIR in ~/.config/user-dirs.dirs, else "
                    "~/Pictures; ZWILBRUMO_PHOTOS_LIBRARY names another folder).");
}

std::string libraryFolder() { return Scanner::canonical(platform::photoLibraryFolder()); }

std::string catalogueFile(const std::filesystem::path& dataFolder) {
  return (dataFolder / "photo-catalogue.sqlite").string();
}

platform::PhotoAccess accessStatus() {
  return outOfReach() ? platform::PhotoAccess::restricted : platform::readPhotoGrant();
}

platform::PhotoAccess askAccess(const PhotoQuestions& questions) {
  const AccessPrompt& prompt = questions.access;
  if (!prompt) return accessStatus();
  const platform::PhotoAccess answer = prompt();
  if (answer == platform::PhotoAccess::notDetermined) return accessStatus();
  try {
    platform::writePhotoGrant(answer);
  } catch (const std::exception&) {
    // The answer could not be kept; the next photo work asks again.
  }
  return accessStatus();
}

void ensureAccess(const PhotoQuestions& questions) {
  // Nothing to ask about: a missing library is named as missing.
  requireFolder();
  // No grant can help here: the folder's permissions are the cause, and the text says so.
  if (outOfReach())
    throw ZwilError(withRealPlaces(platform::LinuxWording::kPhotosRestricted.linuxText));
  platform::PhotoAccess status = accessStatus();
  if (status == platform::PhotoAccess::notDetermined) {
    const AccessPrompt& prompt = questions.access;
    // Nobody here can answer: not determined ends as denied, and nothing is recorded.
    status = prompt ? prompt() : platform::PhotoAccess::denied;
    if (prompt && status != platform::PhotoAccess::notDetermined) {
      try {
        platform::writePhotoGrant(status);
      } catch (const std::exception&) {
        // The answer holds for this call; the next one asks again.
      }
    }
  }
  switch (status) {
    case platform::PhotoAccess::authorized:
      return;
    case platform::PhotoAccess::limited:
      throw ZwilError(withRealPlaces(platform::LinuxWording::kPhotosLimited.linuxText));
    default: throw ZwilError(withRealPlaces(platform::LinuxWording::kPhotosDenied.linuxText));
  }
}

}  // namespace zwil::PhotoLibrary
