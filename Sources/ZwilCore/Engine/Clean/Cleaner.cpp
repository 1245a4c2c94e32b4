#include "ZwilCore/Engine/Clean/Cleaner.h"

#include <fcntl.h>
#include <sys/stat.h>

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
              const Trasher& trasher) {
  return trash(plan(result, options), store, trasher);
}

Outcome trash(const Plan& plan, const ZwilStore& store, const Trasher& trasher) {
  const DataFolder::ChangeLock lock(store.base);
  Outcome outcome;
  CleanJournal journal(store);
  FolderCache folders;
  int folder = -1;
  std::string name;
  struct stat st {};
  for (const Plan::Group& group : plan.groups) {
    bool keeperThere = false;
    for (const FileEntry& k : group.keepers)
      keeperThere = keeperThere || lookUp(folders, k, folder, name, st);
    if (!keeperThere) {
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
      if (!lookUp(folders, file, folder, name, st)) {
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
