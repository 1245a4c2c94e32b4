/*
 * Finds recorded files again through open folders and takes flock locks on them, both for the
 * copies that stay and for the files about to move. A look compares the file at a name with its
 * record, openAndLock then opens that name and accepts only the same inode, and the lock lasts as
 * long as the resulting descriptor. HeldKeepers has to be filled by hold before holdToMove runs,
 * because the keepers held decide whether a file to move gets its own lock.
 */
#include "ZwilCore/Engine/Clean/FileHolds.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "Platform/ExactTimes.h"
#include "Platform/PathText.h"

namespace zwil {

namespace {

// Opens the file the look found and locks it with `how` (LOCK_SH, LOCK_EX, or 0 for no lock)
// without waiting.
HeldFile openAndLock(FileLook look, const std::string& path, int how) {
  if (afterLookForTests) afterLookForTests(path);
  HeldFile held{Held::changed, std::move(look), {}};
  // O_NOFOLLOW refuses a link put at the name since the look, and O_NONBLOCK keeps a FIFO put
  // there from blocking the open.
  held.fd =
      platform::Descriptor(::openat(held.look.folder, held.look.name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // The lock must land on the file looked at, not on another one put at its name since.
  struct stat opened {};
  if (!held.fd.open() || ::fstat(held.fd.get(), &opened) != 0 ||
      opened.st_dev != held.look.st.st_dev || opened.st_ino != held.look.st.st_ino)
    return held;
  if (afterOpenForTests) afterOpenForTests(path);
  // A file system without such locks leaves the checks above and the move's own check.
  held.state = how != 0 && ::flock(held.fd.get(), how | LOCK_NB) != 0 && errno == EWOULDBLOCK
                   ? Held::busy
                   : Held::yes;
  // Only EWOULDBLOCK counts as busy; with `how` 0 flock is not called and the state is yes.
  return held;
}

}  // namespace

std::optional<FileLook> lookUp(FolderCache& folders, const RecordedFile& file) {
  FileLook look;
  look.name = platform::lastName(file.path);
  look.folder = folders.open(platform::parentFolder(file.path));
  if (look.folder < 0 ||
      ::fstatat(look.folder, look.name.c_str(), &look.st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !isRecordedFile(look.st, file))
    return std::nullopt;
  return look;
}

bool HeldKeepers::hold(FolderCache& folders, const std::vector<RecordedFile>& keepers) {
  held_.clear();
  for (const RecordedFile& k : keepers) {
    std::optional<FileLook> look = lookUp(folders, k);
    if (!look) continue;
    // Shared locks coexist, so two cleanups can keep the same file, while either one blocks the
    // LOCK_EX of a mover.
    HeldFile held = openAndLock(std::move(*look), k.path, LOCK_SH);
    if (held.state != Held::yes) continue;
    // Moved away between the look and the lock, by a mover that held it then.
    struct stat now {};
    if (::fstatat(held.look.folder, held.look.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isRecordedFile(now, k))
      continue;
    // The cache may drop this folder while others are opened; sharing the descriptor keeps it
    // usable for intact().
    std::shared_ptr<const platform::Descriptor> folder = folders.share(held.look.folder);
    if (!folder) continue;
    held_.push_back({std::move(held.fd), std::move(folder), std::move(held.look.name), now});
  }
  return !held_.empty();
}

bool HeldKeepers::holds(const struct stat& st) const {
  for (const Keeper& k : held_)
    if (k.st.st_dev == st.st_dev && k.st.st_ino == st.st_ino) return true;
  return false;
}

// Only the front keeper is tested, and a failed one is erased, which closes its descriptor. With
// keepers A, B and C where A was rewritten, A goes, B passes and C is not looked at.
bool HeldKeepers::intact() {
  while (!held_.empty()) {
    const Keeper& k = held_.front();
    struct stat now {};
    struct stat named {};
    if (::fstat(k.fd.get(), &now) == 0 && now.st_nlink == k.st.st_nlink &&
        now.st_size == k.st.st_size &&
        platform::exactTimesOf(now) == platform::exactTimesOf(k.st) &&
        ::fstatat(k.folder->get(), k.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == k.st.st_dev && named.st_ino == k.st.st_ino)
      return true;
    held_.erase(held_.begin());
  }
  return false;
}

// Has to run before the next intact(), which would otherwise drop the keeper over a time change
// that the move itself caused.
void HeldKeepers::otherNameMoved(const struct stat& st) {
  for (Keeper& k : held_) {
    struct stat now {};
    if (k.st.st_dev == st.st_dev && k.st.st_ino == st.st_ino && ::fstat(k.fd.get(), &now) == 0)
      k.st = now;
  }
}

bool takeBackMoved(platform::Trash& trash, FolderCache& folders, const std::string& trashed,
                   const std::string& original, uint64_t device, uint64_t inode) {
  try {
    const std::optional<platform::TrashedItem> item = trash.find(trashed, original);
    if (!item || item->facts.type != platform::FileType::regular || item->facts.device != device ||
        item->facts.inode != inode)
      return false;
    // Opened, not made: when the original folder is gone the file stays in the Trash.
    const int folder = folders.open(platform::parentFolder(original));
    if (folder < 0) return false;
    trash.takeBack(*item, folder, platform::lastName(original));
    return true;
  } catch (const platform::TrashError&) {
    return false;  // it stays in the Trash, recorded as moved
  }
}

std::string notHeldLine(const std::string& path, Held state) {
  return path + (state == Held::busy ? ": in use by another cleanup \u2014 not touched"
                                     : ": changed or gone since the scan");
}

HeldFile holdToMove(FolderCache& folders, const RecordedFile& file, const HeldKeepers& keepers) {
  std::optional<FileLook> look = lookUp(folders, file);
  if (!look) return {};
  // flock treats two separate opens of one inode as rivals, so LOCK_EX here would fail against the
  // shared lock this same set holds and report the file as busy.
  const int how = keepers.holds(look->st) ? 0 : LOCK_EX;
  return openAndLock(std::move(*look), file.path, how);
}

}  // namespace zwil
