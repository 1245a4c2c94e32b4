#include "ZwilCore/Engine/Clean/CleanJournal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {
constexpr std::size_t kBatchShare = 32;
}  // namespace

void CleanJournal::moved(ZwilStore::Move move) {
  if (!movesText_.empty()) movesText_ += ',';
  movesText_ += codec::dump(codec::encode(move));
  journal_.moves.push_back(std::move(move));
  journal_.created = now();
  write(flushDue());
}

void CleanJournal::finish() {
  if (onDisk_ > flushed_) write(true);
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
  const std::size_t pending = journal_.moves.size() - flushed_;
  return pending >= std::max<std::size_t>(1, flushed_ / kBatchShare);
}

// The text is the one the store's codec writes for the journal (keys in sorted order), built
// from the moves encoded once each, so a rewrite costs a copy and no encoding of earlier moves.
void CleanJournal::write(bool durable) {
  std::string text = "{\"created\":" + codec::dump(codec::encodeDate(journal_.created)) +
                     ",\"id\":" + codec::dump(nlohmann::json(journal_.id)) + ",\"moves\":[" +
                     movesText_ + "],\"undone\":" + (journal_.undone ? "true" : "false") + "}";
  try {
    store_.recordText(journal_.id, text, durable);
  } catch (const ZwilError& e) {
    putBack(e.message());
  }
  onDisk_ = journal_.moves.size();
  if (durable) flushed_ = onDisk_;
}

void CleanJournal::putBack(const std::string& reason) {
  std::vector<std::string> stuck;
  for (std::size_t i = journal_.moves.size(); i > onDisk_; --i) {
    const ZwilStore::Move& move = journal_.moves[i - 1];
    try {
      platform::restoreItem(move.trashed, move.original);
    } catch (const platform::TrashError&) {
      stuck.insert(stuck.begin(), move.original);
    }
  }
  journal_.moves.resize(onDisk_);
  std::string message = reason;
  if (message.empty() || message.back() != '.') message += ".";
  if (onDisk_ == 0 && stuck.empty()) {
    message += " Cleanup stopped: nothing was moved.";
  } else if (onDisk_ > 0) {
    message += " Cleanup stopped after " + std::to_string(onDisk_) + " file(s); undo " +
               journal_.id + " puts them back.";
  } else {
    message += " Cleanup stopped.";
  }
  for (const auto& path : stuck)
    message += " " + path + " stays in the Trash; restore it from there.";
  throw ZwilError(message);
}

}  // namespace zwil
