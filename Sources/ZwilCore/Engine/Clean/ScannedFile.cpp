/*
 * Keeps a short list of open folders, reached without links, and tests whether a file still
 * matches its record. Both open and make look for the path in the list first and pass a new
 * descriptor to keep.
 */
#include "ZwilCore/Engine/Clean/ScannedFile.h"

#include <cerrno>
#include <cmath>

#include "Platform/FileFacts.h"
#include "Platform/LinkFreePath.h"
#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

int FolderCache::open(const std::string& folder) {
  for (const auto& [path, fd] : open_)
    if (path == folder) return fd->get();
  return keep(folder, platform::openFolderWithoutLinks(folder));
}

int FolderCache::make(const std::string& folder) {
  for (const auto& [path, fd] : open_)
    if (path == folder) return fd->get();
  return keep(folder, platform::makeFolderWithoutLinks(folder));
}

// Restores the descriptor's error into errno, which callers read after a -1.
int FolderCache::keep(const std::string& folder, platform::Descriptor fd) {
  if (!fd.open()) {
    errno = fd.error();
    return -1;
  }
  // The oldest entry goes first, and a hit does not renew its place. A number returned earlier for
  // it is then stale unless share() was called.
  if (open_.size() == kKept) open_.erase(open_.begin());
  open_.emplace_back(folder, std::make_shared<platform::Descriptor>(std::move(fd)));
  return open_.back().second->get();
}

std::shared_ptr<const platform::Descriptor> FolderCache::share(int fd) const {
  for (const auto& entry : open_)
    if (entry.second->get() == fd) return entry.second;
  return nullptr;
}

RecordedFile recordedFile(const FileEntry& entry) {
  return {.path = entry.path,
          .device = entry.device,
          .inode = entry.inode,
          .size = entry.size,
          .modifiedMillis = millisOf(entry.modified),
          .exactTimes = entry.exactTimes};
}

// Modification times must differ by less than 1000 ms: recorded 5000, a file at 5999 passes and
// one at 6000 does not. Exact times, when recorded, must also be equal.
bool isRecordedFile(const struct stat& st, const RecordedFile& file) {
  return S_ISREG(st.st_mode) && platform::recordedDevice(st.st_dev) == file.device &&
         static_cast<uint64_t>(st.st_ino) == file.inode &&
         static_cast<int64_t>(st.st_size) == file.size &&
         std::abs(platform::timestampMillis(st.st_mtim) - file.modifiedMillis) < 1000.0 &&
         (!file.exactTimes || platform::exactTimesOf(st) == *file.exactTimes);
}

}  // namespace zwil
