#pragma once
// The journal of a cleanup in progress (internal to the cleaner). Each move enters the journal
// file before the file moves (`intend`), and leaves it again when the move does not happen
// (`withdraw`), so a killed process always leaves a journal that leads back to everything in
// the Trash; undo passes over a move whose file never left its place. The file is replaced
// whole at every change. When it cannot be written the cleanup stops with a ZwilError that says
// what the journal holds. Not thread-safe; one per cleanup.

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

  // Records a move about to happen (replacing one intended before and not confirmed). Throws
  // ZwilError, after which stopped() is true and the move must not happen.
  void intend(ZwilStore::Move move);
  // The intended move did not happen.
  void withdraw();
  // The move has happened. Throws ZwilError when it was not intended as it happened and cannot
  // be recorded: the file is then put back.
  void confirm(ZwilStore::Move move);
  // Makes sure the journal has reached the disk. Throws ZwilError.
  void finish();
  bool stopped() const { return stopped_; }

  // The moves that happened.
  const std::vector<ZwilStore::Move>& moves() const { return journal_.moves; }
  // The journal as recorded; absent when nothing moved.
  std::optional<ZwilStore::Journal> recorded() const;

 private:
  // Whether this rewrite must also be flushed to disk.
  bool flushDue() const;
  // Writes the moves and the intended one; returns the failure's message, or "".
  std::string write(bool durable);
  [[noreturn]] void stop(const std::string& reason, const std::vector<std::string>& stuck);

  const ZwilStore& store_;
  ZwilStore::Journal journal_;        // the confirmed moves
  std::optional<ZwilStore::Move> intended_;
  std::string movesText_;             // the confirmed moves encoded, joined by ","
  bool exists_ = false;               // the file has been written
  bool current_ = true;               // the file holds exactly the confirmed moves
  std::size_t written_ = 0;           // moves written since the last flush to disk
  std::size_t flushed_ = 0;           // moves the file held when last flushed to disk
  bool stopped_ = false;
};

}  // namespace zwil
