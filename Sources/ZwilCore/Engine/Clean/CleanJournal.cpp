#include "ZwilCore/Engine/Clean/CleanJournal.h"

#include <unistd.h>

#include <algorithm>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {
constexpr std::size_t kBatchShare = 32;
}  // namespace

void CleanJournal::intend(ZwilStore::Move move) {
  intended_ = std::move(move);
  journal_.created = now();
  if (std::string failure = write(flushDue()); !failure.empty()) {
    intended_.reset();
    stop(failure, {});
  }
}

void CleanJournal::withdraw() {
  if (!intended_) return;
  intended_.reset();
  if (journal_.moves.empty()) {
    // Nothing moved: no journal at all, as when nothing was tried.
    ::unlink((store_.undoFolder() / (journal_.id + ".json")).c_str());
    exists_ = false;
    current_ = true;
    return;
  }
  write(false);  // a failure leaves a move whose file is in place: undo passes over it
}

void CleanJournal::confirm(ZwilStore::Move move) {
  const bool written = intended_ && *intended_ == move;
  intended_.reset();
  if (!movesText_.empty()) movesText_ += ',';
  movesText_ += codec::moveRecord(move);
  journal_.moves.push_back(std::move(move));
  if (written) {
    current_ = true;
    return;
  }
  // A mover that did not say where the file would go: recorded now that it has moved.
  journal_.created = now();
  if (std::string failure = write(flushDue()); !failure.empty()) {
    const ZwilStore::Move last = journal_.moves.back();
    journal_.moves.pop_back();
    std::vector<std::string> stuck;
    try {
      platform::restoreItem(last.trashed, last.original);
    } catch (const platform::TrashError&) {
      stuck.push_back(last.original);
    }
    stop(failure, stuck);
  }
}

void CleanJournal::finish() {
  if (!exists_ || (current_ && flushed_ == journal_.moves.size())) return;
  if (std::string failure = write(true); !failure.empty()) stop(failure, {});
}

std::optional<ZwilStore::Journal> CleanJournal::recorded() const {
  if (journal_.moves.empty()) return std::nullopt;
  return journal_;
}

// Every rewrite replaces the file whole, so a killed process leaves a complete journal. The
// flush to disk, which only matters on power loss, follows each of the first 64 moves and then
// whenever the unflushed moves reach a 32nd of the flushed ones: an fsync per move made 3000
// files take 15.7 s. A move that a power loss takes out of the journal still has its .trashinfo.
bool CleanJournal::flushDue() const {
  const std::size_t total = journal_.moves.size() + (intended_ ? 1 : 0);
  const std::size_t pending = total > flushed_ ? total - flushed_ : 0;
  return pending >= std::max<std::size_t>(1, flushed_ / kBatchShare);
}

// The text is the one the store's codec writes for the journal, built from the moves encoded
// once each, so a rewrite costs a copy and no encoding of earlier moves.
std::string CleanJournal::write(bool durable) {
  const std::string intended = intended_ ? codec::moveRecord(*intended_) : std::string();
  const std::size_t confirmed = movesText_.size();
  if (!intended.empty()) {
    if (!movesText_.empty()) movesText_ += ',';
    movesText_ += intended;
  }
  // One buffer for every rewrite: a fresh one per move cost more than the write itself.
  codec::journalRecord(text_, journal_, movesText_);
  movesText_.resize(confirmed);
  try {
    store_.recordText(journal_.id, text_, durable);
  } catch (const ZwilError& e) {
    return e.message();
  }
  exists_ = true;
  current_ = !intended_;
  if (durable) flushed_ = journal_.moves.size() + (intended_ ? 1 : 0);
  return "";
}

void CleanJournal::stop(const std::string& reason, const std::vector<std::string>& stuck) {
  stopped_ = true;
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
  for (const auto& path : stuck) message += " " + path + " stays in the Trash; restore it from there.";
  throw ZwilError(message);
}

}  // namespace zwil
