#include "ZwilCore/Engine/Photos/PhotoAlbumLinks.h"

#include <dirent.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/FileFacts.h"

namespace zwil::PhotoAlbumLinks {

std::map<std::string, std::string> targets(const std::string& album) {
  std::map<std::string, std::string> out;
  DIR* dir = ::opendir(album.c_str());
  if (!dir) return out;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string target(4096, '\0');
    const ssize_t n = ::readlink((album + "/" + name).c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) continue;
    target.resize(static_cast<size_t>(n));
    std::filesystem::path resolved = target.front() == '/' ? std::filesystem::path(target)
                                                           : std::filesystem::path(album) / target;
    out.emplace(name, resolved.lexically_normal().string());
  }
  ::closedir(dir);
  return out;
}

std::string relativeTarget(const std::string& library, const std::string& photo) {
  if (photo.size() > library.size() && photo.compare(0, library.size(), library) == 0 &&
      photo[library.size()] == '/')
    return ".." + photo.substr(library.size());
  return photo;
}

namespace {

bool sameFile(const platform::CataloguePhoto& photo, platform::FileFacts& facts) {
  if (platform::fileFacts(photo.path, facts) != 0 || facts.type != platform::FileType::regular)
    return false;
  // The catalogue keeps the device as the walk gives it: the low 32 bits of st_dev.
  return static_cast<int32_t>(static_cast<uint32_t>(facts.device)) == photo.device &&
         facts.inode == photo.inode;
}

}  // namespace

bool stillThere(const platform::CataloguePhoto& photo) {
  platform::FileFacts facts;
  return sameFile(photo, facts);
}

}  // namespace zwil::PhotoAlbumLinks
