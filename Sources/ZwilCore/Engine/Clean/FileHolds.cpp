#include "ZwilCore/Engine/Clean/FileHolds.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "Platform/PathText.h"

namespace zwil {

namespace {

// Opens the file the look found and locks it with `how` (LOCK_SH, LOCK_EX, or 0 for no lock)
// without waiting.
Held openAndLock(const FileLook& look, const std::string& path, int how, platform::Descriptor& fd) {
  if (afterLookForTests) afterLookForTests(path);
  fd = platform::Descriptor(::openat(look.folder, look.name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // The lock must land on the file looked at, not on another one put at its name since.
  struct stat opened {};
  if (!fd.open() || ::fstat(fd.get(), &opened) != 0 || opened.st_dev != look.st.st_dev ||
      opened.st_ino != look.st.st_ino)
    return Held::changed;
  if (afterOpenForTests) afterOpenForTests(path);
  // A file system without such locks leaves the checks above and the move's own check.
  if (how != 0 && ::flock(fd.get(), how | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Held::busy;
  return Held::yes;
}

}  // namespace

bool lookUp(FolderCache& folders, const RecordedFile& file, FileLook& look) {
  look.name = platform::lastName(file.path);
  look.folder = folders.open(platform::parentFolder(file.path));
  return look.folder >= 0 &&
         ::fstatat(look.folder, look.name.c_str(), &look.st, AT_SYMLINK_NOFOLLOW) == 0 &&
         isRecordedFile(look.st, file);
}

bool HeldKeepers::hold(FolderCache& folders, const std::vector<RecordedFile>& keepers) {
  held_.clear();
  identities_.clear();
  for (const RecordedFile& k : keepers) {
    FileLook look;
    platform::Descriptor fd;
    if (!lookUp(folders, k, look) || openAndLock(look, k.path, LOCK_SH, fd) != Held::yes) continue;
    // Moved away between the look and the lock, by a mover that held it then.
    struct stat now {};
    if (::fstatat(look.folder, look.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isRecordedFile(now, k))
      continue;
    identities_.emplace_back(look.st.st_dev, look.st.st_ino);
    held_.push_back(std::move(fd));
  }
  return !held_.empty();
}

bool HeldKeepers::holds(const struct stat& st) const {
  for (const auto& [device, inode] : identities_)
    if (device == st.st_dev && inode == st.st_ino) return true;
  return false;
}

std::string notHeldLine(const std::string& path, Held state) {
  return path + (state == Held::busy ? ": in use by another cleanup \u2014 not touched"
                                     : ": changed or gone since the scan");
}

Held holdToMove(FolderCache& folders, const RecordedFile& file, const HeldKeepers& keepers,
                FileLook& look, platform::Descriptor& fd) {
  if (!lookUp(folders, file, look)) return Held::changed;
  return openAndLock(look, file.path, keepers.holds(look.st) ? 0 : LOCK_EX, fd);
}

}  // namespace zwil
