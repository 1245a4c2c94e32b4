#include "ZwilCore/Engine/Clean/Cleaner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include <exception>
#include <memory>

#include "Platform/PathText.h"
#include "ZwilCore/Engine/Clean/CleanJournal.h"
#include "ZwilCore/Engine/Clean/ScannedFile.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Cleaner {

namespace {

// The entry's file as it is now, looked at through its folder; false when it is not the one
// the scan saw.
bool lookUp(FolderCache& folders, const FileEntry& entry, int& folder, std::string& name,
            struct stat& st) {
  name = platform::lastName(entry.path);
  folder = folders.open(platform::parentFolder(entry.path));
  return folder >= 0 && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         isScannedFile(st, entry);
}

// A file of the scan held by an advisory lock for as long as its group is being cleaned. Every
// cleanup, whatever its data folder or user, holds each keeper of a group shared and each file
// exclusively (without waiting) while it moves it, so no two cleanups can each move the copy the
// other keeps: a group always has a copy in place.
enum class Held { yes, changed, busy };

// `how` is LOCK_SH, LOCK_EX, or 0 for no lock; `folder`, `name` and `st` receive what the look
// found (lookUp).
Held hold(FolderCache& folders, const FileEntry& entry, int how, int& folder, std::string& name,
          platform::Descriptor& fd, struct stat& st) {
  if (!lookUp(folders, entry, folder, name, st)) return Held::changed;
  fd = platform::Descriptor(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!fd.open() || ::fstat(fd.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
      opened.st_ino != st.st_ino)
    return Held::changed;
  // A file system without such locks leaves the checks above and the move's own check.
  if (how != 0 && ::flock(fd.get(), how | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Held::busy;
  return Held::yes;
}

// Holds shared every keeper that is still the file the scan saw; false when none is. One such
// keeper is enough: it stays in place while the others of the group move.
bool holdKeepers(FolderCache& folders, const std::vector<FileEntry>& keepers,
                 std::vector<platform::Descriptor>& held) {
  held.clear();
  for (const FileEntry& k : keepers) {
    int folder = -1;
    std::string name;
    platform::Descriptor fd;
    struct stat st {};
    if (hold(folders, k, LOCK_SH, folder, name, fd, st) != Held::yes) continue;
    // Moved away between the look and the lock, by a cleanup that held it then.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !isScannedFile(st, k))
      continue;
    held.push_back(std::move(fd));
  }
  return !held.empty();
}

bool isKeeperFile(const std::vector<FileEntry>& keepers, const FileEntry& file) {
  for (const FileEntry& k : keepers)
    if (k.device == file.device && k.inode == file.inode) return true;
  return false;
}

}  // namespace

Trasher systemTrash() {
  auto trash = std::make_shared<platform::Trash>();
  return [trash](const platform::TrashItem& item, const platform::Trash::BeforeMove& beforeMove) {
    std::string trashed;
    try {
      trashed = trash->put(item, beforeMove);
    } catch (const platform::TrashError& e) {
      throw ZwilError(e.what());
    }
    if (trashed.empty()) throw ZwilError("Could not move " + item.name + " to the Trash.");
    return trashed;
  };
}

bool unchanged(const FileEntry& entry) {
  FolderCache folders;
  int folder = -1;
  std::string name;
  struct stat st {};
  return lookUp(folders, entry, folder, name, st);
}

Outcome trash(const ScanResult& result, const CleanOptions& options, const ZwilStore& store,
              const Trasher& trasher, const Cancelled& stop) {
  return trash(plan(result, options), store, trasher, stop);
}

Outcome trash(const Plan& plan, const ZwilStore& store, const Trasher& trasher,
              const Cancelled& stop) {
  const DataFolder::ChangeLock lock(store.base, stop);
  Outcome outcome;
  CleanJournal journal(store);
  FolderCache folders;
  int folder = -1;
  std::string name;
  struct stat st {};
  std::vector<platform::Descriptor> keepersHeld;
  for (const Plan::Group& group : plan.groups) {
    // The group goes ahead only while one of its keepers is still the file the scan saw.
    if (!holdKeepers(folders, group.keepers, keepersHeld)) {
      outcome.skipped.push_back("group " + std::to_string(group.id) +
                                ": the file to keep changed or is gone \u2014 skipped whole group");
      continue;
    }
    for (const Plan::File& item : group.files) {
      const FileEntry& file = item.entry;
      switch (item.verdict) {
        case Plan::Verdict::keep:
        case Plan::Verdict::skip:
          continue;
        case Plan::Verdict::network:
          outcome.skipped.push_back(file.path + ": on a network drive without a Trash \u2014 not touched");
          continue;
        case Plan::Verdict::candidate:
          break;
      }
      platform::Descriptor held;
      // A second name of a keeper is held already, and moving it keeps the keeper.
      const Held state = hold(folders, file, isKeeperFile(group.keepers, file) ? 0 : LOCK_EX,
                              folder, name, held, st);
      if (state == Held::busy) {
        outcome.skipped.push_back(file.path + ": in use by another cleanup \u2014 not touched");
        continue;
      }
      if (state != Held::yes) {
        outcome.skipped.push_back(file.path + ": changed or gone since the scan");
        continue;
      }
      ZwilStore::Move move{file.path, "", file.size, file.device, file.inode};
      const platform::TrashItem target{folder, name, file.path, static_cast<uint64_t>(st.st_dev),
                                       static_cast<uint64_t>(st.st_ino)};
      try {
        move.trashed = trasher(target, [&](const std::string& trashed) {
          ZwilStore::Move intended = move;
          intended.trashed = trashed;
          journal.intend(std::move(intended));  // throws ZwilError when it cannot record
        });
      } catch (const std::exception& e) {
        if (journal.stopped()) throw;
        journal.withdraw();
        outcome.skipped.push_back(file.path + ": " + e.what());
        continue;
      }
      journal.confirm(std::move(move));  // throws ZwilError when it cannot record
    }
  }
  journal.finish();
  for (const auto& move : journal.moves()) {
    outcome.moved += 1;
    outcome.bytes = addBytes(outcome.bytes, move.size);
  }
  outcome.journal = journal.recorded();
  return outcome;
}

}  // namespace zwil::Cleaner
