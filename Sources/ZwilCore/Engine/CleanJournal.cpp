#include "ZwilCore/Engine/CleanJournal.h"

#include "Platform/Trash.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

void CleanJournal::moved(ZwilStore::Move move) {
  journal_.moves.push_back(std::move(move));
  if (due()) write();
}

void CleanJournal::finish() {
  if (journal_.moves.size() > onDisk_) write();
}

std::optional<ZwilStore::Journal> CleanJournal::recorded() const {
  if (journal_.moves.empty()) return std::nullopt;
  return journal_;
}

bool CleanJournal::due() const { return true; }

void CleanJournal::write() {
  journal_.created = now();
  try {
    store_.record(journal_);
  } catch (const ZwilError& e) {
    putBack(e.message());
  }
  onDisk_ = journal_.moves.size();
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
