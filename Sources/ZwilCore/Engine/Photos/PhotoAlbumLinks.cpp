/*
 * Translates between album links and photo paths. relativeTarget makes the text a link stores, and
 * targets turns stored links back into absolute paths that can be compared with a photo's own.
 * stillThere compares a catalogued photo with the file now at its path. Nothing here changes the
 * file system.
 */
#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"

#include <unistd.h>

#include <filesystem>

#include "Platform/FileFacts.h"
#include "Platform/FolderListing.h"
#include "Platform/LinkFreePath.h"
#include "Platform/PathText.h"

namespace zwil::PhotoAlbumLinks {

std::map<std::string, std::string> targets(const std::string& album) {
  const platform::Descriptor folder = platform::openFolderWithoutLinks(album);
  return folder.open() ? targets(folder.get(), album) : std::map<std::string, std::string>{};
}

std::map<std::string, std::string> targets(int folder, const std::string& album) {
  std::map<std::string, std::string> out;
  const platform::Descriptor listed = platform::openFolder(folder, ".");
  platform::FolderListing listing;
  if (!listed.open() || listing.read(listed.get()) != 0) return out;
  for (const platform::FolderListing::Entry& entry : listing.entries()) {
    const std::string name(entry.name);
    std::string target(4096, '\0');
    const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    // readlinkat fails on anything but a link, which filters other entries out. It also cuts long
    // targets silently, so a full buffer may hold only part of one and is dropped.
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) continue;
    target.resize(static_cast<size_t>(n));
    std::filesystem::path resolved = target.front() == '/' ? std::filesystem::path(target)
                                                           : std::filesystem::path(album) / target;
    // Resolved as text only, so a dangling link still yields its target.
    out.emplace(name, resolved.lexically_normal().string());
  }
  return out;
}

std::string relativeTarget(const std::string& library, const std::string& photo) {
  if (!platform::isInside(photo, library)) return photo;
  // With library "/p", photo "/p/a/b.jpg" gives "../a/b.jpg".
  return "../" + photo.substr(library.size() + (library.ends_with('/') ? 0 : 1));
}

namespace {

bool sameFile(const platform::CataloguePhoto& photo, platform::FileFacts& facts) {
  if (platform::fileFacts(photo.path, facts) != 0 || facts.type != platform::FileType::regular)
    return false;
  // Size and times are not compared, so a photo edited in place still counts.
  return platform::recordedDevice(facts.device) == photo.device && facts.inode == photo.inode;
}

}  // namespace

bool stillThere(const platform::CataloguePhoto& photo) {
  platform::FileFacts facts;
  return sameFile(photo, facts);
}

}  // namespace zwil::PhotoAlbumLinks
