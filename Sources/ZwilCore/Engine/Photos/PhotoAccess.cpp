// Access to the photo library and its place.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Platform/LinuxWording.h"
#include "Platform/PicturesFolder.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

// The access text naming the grant file where it really is: the table names its usual place.
std::string accessText(std::string_view text) {
  constexpr std::string_view kUsual = "~/.config/app.velmora.zwilbrumo/photos-access";
  std::string out(text);
  const std::string file = platform::photoGrantFile();
  const std::string home = platform::homeFolder();
  const std::string shown = file.starts_with(home + "/") ? "~" + file.substr(home.size()) : file;
  if (const std::size_t at = out.find(kUsual); at != std::string::npos)
    out.replace(at, kUsual.size(), shown);
  return out;
}

}  // namespace

std::string libraryFolder() { return Scanner::canonical(platform::photoLibraryFolder()); }

std::string catalogueFile(const std::filesystem::path& dataFolder) {
  return (dataFolder / "photo-catalogue.sqlite").string();
}

platform::PhotoAccess accessStatus() {
  // A folder the user cannot read and change is out of reach whatever was answered; a missing
  // one is left to the fetch, which says so.
  const std::string folder = libraryFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      ::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
    return platform::PhotoAccess::restricted;
  return platform::readPhotoGrant();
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
      throw ZwilError(accessText(platform::LinuxWording::kPhotosLimited.linuxText));
    default: throw ZwilError(accessText(platform::LinuxWording::kPhotosDenied.linuxText));
  }
}

}  // namespace zwil::PhotoLibrary
