#include "ZwilCore/Engine/Clean/Cleaner.h"

#include <exception>
#include <optional>
#include <utility>

#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Clean/JournalWriter.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Cleaner {

namespace {

// Moves into `trash`, which must outlive the mover.
Trasher moverInto(platform::Trash& trash) {
  return [&trash](const platform::TrashItem& item, const platform::Trash::BeforeMove& beforeMove) {
    try {
      platform::Trashed trashed = trash.put(item, beforeMove);
      if (trashed.path.empty()) throw ZwilError("Could not move " + item.name + " to the Trash.");
      return trashed;
    } catch (const platform::TrashMovedAway&) {
      throw;
    } catch (const platform::TrashError& e) {
      throw ZwilError(e.what());
    }
  };
}

// The line of the file at which a cleanup stopped because its Trash folder went away.
std::string trashGoneLine(const std::string& path, const platform::TrashMovedAway& e) {
  const std::string where = e.now().empty() ? "went with it" : "are now in " + e.now();
  return path + ": the Trash folder " + e.folder() +
         " was moved or deleted during the cleanup \u2014 " +
         "stopped here; the files moved before " + where;
}

}  // namespace

bool unchanged(const FileEntry& entry) {
  FolderCache folders;
  return lookUp(folders, recordedFile(entry)).has_value();
}

Outcome trash(const ScanResult& result, const CleanOptions& options, const ZwilStore& store,
              const Stop& stop, const MoverWrapper& around) {
  return trash(plan(result, options), store, stop, around);
}

Outcome trash(const Plan& plan, const ZwilStore& store, const Stop& stop,
              const MoverWrapper& around) {
  const DataFolder::ChangeLock lock(store.base, stop);
  platform::Trash own;  // where the files move, and where a move is put back from
  const Trasher moveInto = moverInto(own);
  const Trasher mover = around ? Trasher([&](const platform::TrashItem& item,
                                             const platform::Trash::BeforeMove& beforeMove) {
    return around(item, beforeMove, moveInto);
  })
                               : moveInto;
  Outcome outcome;
  JournalWriter journal(store);
  FolderCache folders;
  HeldKeepers keepers;
  std::vector<RecordedFile> recordedKeepers;
  bool trashGone = false;
  for (const Plan::Group& group : plan.groups) {
    if (trashGone) break;
    // The group goes ahead only while one of its keepers is still the file the scan saw.
    recordedKeepers.clear();
    for (const FileEntry& k : group.keepers) recordedKeepers.push_back(recordedFile(k));
    if (!keepers.hold(folders, recordedKeepers)) {
      outcome.skipped.push_back("group " + std::to_string(group.id) +
                                ": the file to keep changed or is gone \u2014 skipped whole group");
      continue;
    }
    // Each move is followed by a look at the keepers, before the next move or after the group's
    // last: a keeper found changed may have changed before that move, which then comes back.
    bool unchecked = false;  // a move was made since the last look
    bool keeperChanged = false;
    int64_t left = 0;
    std::pair<uint64_t, uint64_t> lastMoved;  // the device and inode of that move's file
    // The group's remaining files stay; the move made since the last look goes back.
    const auto keeperChangedAt = [&](std::size_t index) {
      keeperChanged = true;
      for (std::size_t i = index; i < group.files.size(); ++i)
        if (group.files[i].verdict == Plan::Verdict::candidate) ++left;
      if (unchecked) {
        const CleanupMove& last = journal.moves().back();
        if (takeBackMoved(own, folders, last.trashed, last.original, lastMoved.first,
                          lastMoved.second)) {
          journal.retract();
          ++left;
        }
      }
      unchecked = false;
    };
    for (std::size_t index = 0; index < group.files.size(); ++index) {
      const Plan::File& item = group.files[index];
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
      if (keeperChanged) continue;
      const HeldFile held = holdToMove(folders, recordedFile(file), keepers);
      if (held.state != Held::yes) {
        outcome.skipped.push_back(notHeldLine(file.path, held.state));
        continue;
      }
      if (unchecked && !keepers.intact()) {
        keeperChangedAt(index);
        continue;
      }
      unchecked = false;
      const FileLook& look = held.look;
      CleanupMove move{
          .original = file.path, .size = file.size, .device = file.device, .inode = file.inode};
      const platform::TrashItem target{look.folder, look.name, file.path,
                                       static_cast<uint64_t>(look.st.st_dev),
                                       static_cast<uint64_t>(look.st.st_ino)};
      try {
        platform::Trashed trashed = mover(target, [&](const std::string& place) {
          CleanupMove intended = move;
          intended.trashed = place;
          journal.intend(std::move(intended));  // throws ZwilError when it cannot record
        });
        move.trashed = std::move(trashed.path);
        move.trashedTimes = trashed.times;
        if (trashed.trash) {
          move.trashDevice = trashed.trash->device;
          move.trashInode = trashed.trash->inode;
        }
      } catch (const platform::TrashMovedAway& e) {
        journal.withdraw();
        outcome.skipped.push_back(trashGoneLine(file.path, e));
        trashGone = true;
        break;
      } catch (const std::exception& e) {
        if (journal.stopped()) throw;
        journal.withdraw();
        outcome.skipped.push_back(file.path + ": " + e.what());
        continue;
      }
      journal.confirm(std::move(move));  // throws ZwilError when it cannot record
      keepers.otherNameMoved(look.st);
      lastMoved = {target.device, target.inode};
      unchecked = true;
    }
    // The last move, too, went only while the keeper was in place.
    if (unchecked && !keepers.intact()) keeperChangedAt(group.files.size());
    if (keeperChanged)
      outcome.skipped.push_back("group " + std::to_string(group.id) +
                                ": the file to keep changed during the cleanup \u2014 " +
                                std::to_string(left) + " left in place");
  }
  journal.finish();
  // Its last look at what moved, and its wait for an emptier at work, come before the lock goes.
  own.settle();
  for (const auto& move : journal.moves()) {
    outcome.moved += 1;
    outcome.bytes = addBytes(outcome.bytes, move.size);
  }
  outcome.journal = journal.recorded();
  return outcome;
}

}  // namespace zwil::Cleaner
