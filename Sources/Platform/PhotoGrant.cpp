/*
 * Keeps one answer about photo access as a single word in a small file below the configuration
 * folder, turning it into an enum value on reading and back into a word on writing. Only a missing
 * file counts as no answer yet; unknown or unreadable content ends as denied.
 */
#include "Platform/PhotoGrant.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "Platform/AtomicFile.h"
#include "Platform/UserFolders.h"

namespace platform {

namespace {
constexpr const char* kFolder = "/app.velmora.zwilbrumo";
}

std::string photoGrantFile() { return configHome() + kFolder + "/photos-access"; }

PhotoAccess photoAccessFromWord(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (text == "authorized") return PhotoAccess::authorized;
  if (text == "limited") return PhotoAccess::limited;
  if (text == "restricted") return PhotoAccess::restricted;
  return PhotoAccess::denied;
}

std::string_view wordOf(PhotoAccess access) {
  switch (access) {
    case PhotoAccess::authorized: return "authorized";
    case PhotoAccess::limited: return "limited";
    case PhotoAccess::denied: return "denied";
    case PhotoAccess::restricted: return "restricted";
    case PhotoAccess::notDetermined: break;
  }
  return "notDetermined";
}

PhotoAccess readPhotoGrant() {
  const std::string file = photoGrantFile();
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as present and is never reported as
  // notDetermined.
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) return PhotoAccess::notDetermined;
  const auto text = readWholeFile(file);
  if (!text) return PhotoAccess::denied;
  return photoAccessFromWord(*text);
}

void writePhotoGrant(PhotoAccess access) {
  // Refused before the disk is touched: the word "notDetermined" would read back as denied.
  if (access == PhotoAccess::notDetermined)
    throw std::logic_error("an answer is needed to record photo access");
  createFolders(configHome() + kFolder, 0700);
  // The newline is trimmed again by photoAccessFromWord.
  writeFileAtomically(photoGrantFile(), std::string(wordOf(access)) + "\n", 0600);
}

}  // namespace platform
