#include "ZwilCore/Engine/Clean/ScannedFile.h"

#include <cerrno>
#include <cmath>

#include "Platform/LinkFreePath.h"
#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

int FolderCache::open(const std::string& folder) {
  for (const auto& [path, fd] : open_)
    if (path == folder) return fd.get();
  return keep(folder, platform::openFolderWithoutLinks(folder));
}

int FolderCache::make(const std::string& folder) {
  for (const auto& [path, fd] : open_)
    if (path == folder) return fd.get();
  return keep(folder, platform::makeFolderWithoutLinks(folder));
}

int FolderCache::keep(const std::string& folder, platform::Descriptor fd) {
  if (!fd.open()) {
    errno = fd.error();
    return -1;
  }
  if (open_.size() == kKept) open_.erase(open_.begin());
  open_.emplace_back(folder, std::move(fd));
  return open_.back().second.get();
}

bool isScannedFile(const struct stat& st, const FileEntry& entry) {
  if (!S_ISREG(st.st_mode)) return false;
  if (static_cast<int32_t>(static_cast<uint32_t>(st.st_dev)) != entry.device) return false;
  if (static_cast<uint64_t>(st.st_ino) != entry.inode) return false;
  if (static_cast<int64_t>(st.st_size) != entry.size) return false;
  const double modifiedMs =
      static_cast<double>(st.st_mtim.tv_sec) * 1000.0 + static_cast<double>(st.st_mtim.tv_nsec) / 1e6;
  return std::fabs(modifiedMs - millisOf(entry.modified)) < 1000.0;
}

}  // namespace zwil
