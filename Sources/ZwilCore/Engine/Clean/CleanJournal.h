#pragma once
// The journal of a cleanup in progress (internal to the cleaner). It is recorded as soon as the
// first file has moved and rewritten atomically after every further move, so a killed process
// always leaves a journal that leads back to everything in the Trash. When a write fails, the
// move it should have recorded is put back (an undo guard) and the cleanup stops with a
// ZwilError that says what stays in the Trash. Not thread-safe; one per cleanup.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

class CleanJournal {
 public:
  explicit CleanJournal(const ZwilStore& store) : store_(store) {}
  CleanJournal(const CleanJournal&) = delete;
  CleanJournal& operator=(const CleanJournal&) = delete;

  // Takes a move that has happened and records it. Throws ZwilError.
  void moved(ZwilStore::Move move);
  // Makes sure the journal has reached the disk. Throws ZwilError.
  void finish();

  const std::vector<ZwilStore::Move>& moves() const { return journal_.moves; }
  // The journal as recorded; absent when nothing moved.
  std::optional<ZwilStore::Journal> recorded() const;

 private:
  // Whether this rewrite must also be flushed to disk.
  bool flushDue() const;
  void write(bool durable);
  [[noreturn]] void putBack(const std::string& reason);

  const ZwilStore& store_;
  ZwilStore::Journal journal_;
  std::string movesText_;   // the encoded moves, joined by ","
  std::size_t onDisk_ = 0;  // moves the file holds
  std::size_t flushed_ = 0; // moves the file held when last flushed to disk
};

}  // namespace zwil
