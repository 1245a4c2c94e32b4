#pragma once
// The journal of a cleanup in progress (internal to the cleaner). Each move enters the journal
// file before the file moves (`intend`), and leaves it again when the move does not happen
// (`withdraw`), so a killed process always leaves a journal that leads back to everything in
// the Trash; undo passes over a move whose file never left its place.
//
// While the cleanup runs, undo/<id>.json is the stored form's head followed by one record per
// move, appended (and cut off again on withdraw), so each move costs its own record and not a
// rewrite of the earlier ones; the store reads such a file with the moves it holds whole.
// `finish` replaces it, whole and atomically, by the complete stored form. When it cannot be
// written the cleanup stops with a ZwilError that says what the journal holds, and the file is
// closed where it is. Not thread-safe; one per cleanup.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

class JournalWriter {
 public:
  explicit JournalWriter(const ZwilStore& store) : store_(store) {}
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Records a move about to happen (replacing one intended before and not confirmed). Throws
  // ZwilError, after which stopped() is true and the move must not happen.
  void intend(CleanupMove move);
  // The intended move did not happen.
  void withdraw();
  // The move has happened. Throws ZwilError when it was not intended as it happened and cannot
  // be recorded: the file is then put back. Its times in the Trash and the Trash folder's
  // identity, which the intended move could not know, enter the journal at `finish`.
  void confirm(CleanupMove move);
  // The move confirmed last was put back: it leaves the journal. A process killed before leaves
  // it named there with its file at home, which undo counts as back already.
  void retract();
  // Writes the complete stored form. Throws ZwilError.
  void finish();
  bool stopped() const { return stopped_; }

  // The moves that happened.
  const std::vector<CleanupMove>& moves() const { return journal_.moves; }
  // The journal as recorded; absent when nothing moved.
  std::optional<CleanupJournal> recorded() const;

 private:
  std::string path() const;
  // Puts `move` in the file after the confirmed moves, in place of any record after them;
  // returns the failure's message, or "".
  std::string append(const CleanupMove& move);
  // Cuts the file back to the confirmed moves; with none, removes it.
  void cutBack();
  // Ends the file after the confirmed moves with the closing text, in place; true when all of it
  // was written and flushed.
  bool closeInPlace();
  [[noreturn]] void stop(const std::string& reason, const std::vector<std::string>& stuck);

  const ZwilStore& store_;
  CleanupJournal journal_;  // the confirmed moves
  std::optional<CleanupMove> intended_;
  std::string movesText_;         // the confirmed moves encoded, joined by ","
  std::string lastRecord_;        // the move last written, encoded
  std::string text_;              // what one write adds to the file, rebuilt in place
  platform::Descriptor file_;     // the journal file while moves are appended
  std::size_t confirmedEnd_ = 0;  // the file's length up to the last confirmed move
  std::size_t end_ = 0;           // its length
  std::size_t flushed_ = 0;       // moves the file held when last flushed to disk
  std::size_t previousEnd_ = 0;   // confirmedEnd_ and movesText_'s length before the last confirm
  std::size_t previousText_ = 0;
  bool stopped_ = false;
};

}  // namespace zwil
