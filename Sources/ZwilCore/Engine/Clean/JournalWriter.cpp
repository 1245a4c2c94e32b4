#include "ZwilCore/Engine/Clean/JournalWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/SystemError.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {

constexpr std::size_t kBatchShare = 32;

// Writes all of `text` at `offset`; 0 or the errno.
int writeAt(int fd, const std::string& text, std::size_t offset) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string JournalWriter::path() const {
  return (store_.undoFolder() / (journal_.id + ".json")).string();
}

void JournalWriter::intend(CleanupMove move) {
  intended_ = std::move(move);
  if (std::string failure = append(*intended_); !failure.empty()) {
    intended_.reset();
    stop(failure, {});
  }
}

void JournalWriter::withdraw() {
  if (!intended_) return;
  intended_.reset();
  cutBack();
}

void JournalWriter::confirm(CleanupMove move) {
  // The times in the Trash are known only once the file is there: the record appended before the
  // move goes without them, and the complete journal written at the end has them.
  CleanupMove told = move;
  told.trashedTimes = std::nullopt;
  told.trashDevice = told.trashInode = std::nullopt;
  const bool written = intended_ && *intended_ == told;
  if (written && (move.trashedTimes || move.trashDevice || move.trashInode))
    lastRecord_ = codec::moveRecord(move);
  intended_.reset();
  if (!written) {
    // A mover that did not say where the file would go, or that put it elsewhere: recorded as
    // it happened, in place of what was intended.
    if (std::string failure = append(move); !failure.empty()) {
      std::vector<std::string> stuck;
      try {
        platform::restoreItem(move.trashed, move.original);
      } catch (const platform::TrashError&) {
        stuck.push_back(move.original);
      }
      stop(failure, stuck);
    }
  }
  previousEnd_ = confirmedEnd_;
  previousText_ = movesText_.size();
  confirmedEnd_ = end_;
  if (!movesText_.empty()) movesText_ += ',';
  movesText_ += lastRecord_;
  journal_.moves.push_back(std::move(move));
}

void JournalWriter::retract() {
  if (journal_.moves.empty()) return;
  journal_.moves.pop_back();
  movesText_.resize(previousText_);
  confirmedEnd_ = previousEnd_;
  flushed_ = std::min(flushed_, journal_.moves.size());
  cutBack();
}

void JournalWriter::finish() {
  if (!file_.open()) return;
  const Date started = journal_.created;
  journal_.created = now();
  std::string text;
  codec::journalRecord(text, journal_, movesText_);
  std::string failure;
  try {
    store_.recordText(journal_.id, text, true);
    file_.reset();
    return;
  } catch (const ZwilError& e) {
    failure = e.message();
  }
  // No room for a second copy (a full disk): the file becomes the stored form where it is.
  journal_.created = started;
  if (closeInPlace()) {
    file_.reset();
    return;
  }
  stop(failure, {});
}

bool JournalWriter::closeInPlace() {
  if (end_ > confirmedEnd_ && ::ftruncate(file_.get(), static_cast<off_t>(confirmedEnd_)) == 0)
    end_ = confirmedEnd_;
  return end_ == confirmedEnd_ && writeAt(file_.get(), codec::journalTail(false), end_) == 0 &&
         ::fdatasync(file_.get()) == 0;
}

std::optional<CleanupJournal> JournalWriter::recorded() const {
  if (journal_.moves.empty()) return std::nullopt;
  return journal_;
}

// One write per move, at the end of the confirmed moves. The flush to disk, which only matters
// on power loss, follows each of the first moves and then whenever the unflushed moves reach a
// 32nd of the flushed ones: an fsync per move made 3000 files take 15.7 s. A move that a power
// loss takes out of the journal still has its .trashinfo.
std::string JournalWriter::append(const CleanupMove& move) {
  lastRecord_ = codec::moveRecord(move);
  const bool fresh = !file_.open();
  std::size_t head = 0;
  if (fresh) {
    journal_.created = now();
    try {
      file_ = store_.createJournalFile(journal_.id);
    } catch (const ZwilError& e) {
      return e.message();
    }
    codec::journalHead(text_, journal_);
    head = text_.size();
    confirmedEnd_ = end_ = 0;
  } else {
    text_.clear();
    if (!journal_.moves.empty()) text_ += ',';
  }
  text_ += lastRecord_;
  const std::size_t total = journal_.moves.size() + 1;
  const std::size_t pending = total > flushed_ ? total - flushed_ : 0;
  const bool durable = pending >= std::max<std::size_t>(1, flushed_ / kBatchShare);
  const std::size_t end = confirmedEnd_ + text_.size();
  int err = 0;
  // A longer record intended before is cut off first, so that a process killed in between
  // leaves a text that ends early, never one followed by the rest of an older record.
  if (end_ > end && ::ftruncate(file_.get(), static_cast<off_t>(end)) != 0) err = errno;
  if (err == 0) err = writeAt(file_.get(), text_, confirmedEnd_);
  if (err == 0 && durable && ::fdatasync(file_.get()) != 0) err = errno;
  if (err != 0) {
    end_ = std::max(end_, end);
    cutBack();
    return "Could not write " + path() + ": " + platform::systemReason(err);
  }
  end_ = end;
  // The head stays whatever record follows it.
  if (fresh) confirmedEnd_ = head;
  if (durable) flushed_ = total;
  return "";
}

void JournalWriter::cutBack() {
  if (!file_.open()) return;
  if (journal_.moves.empty()) {
    // Nothing moved: no journal at all, as when nothing was tried.
    ::unlink(path().c_str());
    file_.reset();
    confirmedEnd_ = end_ = 0;
    return;
  }
  // A failure leaves a move whose file is in place: undo passes over it.
  if (end_ != confirmedEnd_ && ::ftruncate(file_.get(), static_cast<off_t>(confirmedEnd_)) == 0)
    end_ = confirmedEnd_;
}

void JournalWriter::stop(const std::string& reason, const std::vector<std::string>& stuck) {
  stopped_ = true;
  // The file lists every move made: closed where it is (or as far as the disk lets its few last
  // bytes go), it does not read as a journal that ended early.
  if (file_.open()) {
    if (!journal_.moves.empty()) closeInPlace();
    file_.reset();
  }
  std::string message = reason;
  if (message.empty() || message.back() != '.') message += ".";
  const std::size_t kept = journal_.moves.size();
  if (kept == 0 && stuck.empty()) {
    message += " Cleanup stopped: nothing was moved.";
  } else if (kept > 0) {
    message += " Cleanup stopped after " + std::to_string(kept) + " file(s); undo " + journal_.id +
               " puts them back.";
  } else {
    message += " Cleanup stopped.";
  }
  for (const auto& path : stuck)
    message += " " + path + " stays in the Trash; restore it from there.";
  throw ZwilError(message);
}

}  // namespace zwil
