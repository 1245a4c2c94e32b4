#pragma once
// The journal of a cleanup in progress (internal to the cleaner). It is recorded as soon as the
// first file has moved and rewritten atomically as further files move, so that a crash at any
// point leaves a journal leading back to what is in the Trash (all but at most a 32nd of the
// moves; those still have their .trashinfo). When a write fails, the moves it
// should have recorded are put back (an undo guard) and the cleanup stops with a ZwilError that
// says what stays in the Trash. Not thread-safe; one per cleanup.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/ZwilStore.h"

namespace zwil {

class CleanJournal {
 public:
  explicit CleanJournal(const ZwilStore& store) : store_(store) {}
  CleanJournal(const CleanJournal&) = delete;
  CleanJournal& operator=(const CleanJournal&) = delete;

  // Takes a move that has happened and records it (see due()). Throws ZwilError.
  void moved(ZwilStore::Move move);
  // Records the moves not yet on disk, with `created` the time the last file moved.
  // Throws ZwilError.
  void finish();

  const std::vector<ZwilStore::Move>& moves() const { return journal_.moves; }
  // The journal as recorded; absent when nothing moved.
  std::optional<ZwilStore::Journal> recorded() const;

 private:
  // Whether the moves taken so far must reach the disk now.
  bool due() const;
  void write();
  [[noreturn]] void putBack(const std::string& reason);

  const ZwilStore& store_;
  ZwilStore::Journal journal_;
  std::size_t onDisk_ = 0;  // moves the file on disk holds
};

}  // namespace zwil
