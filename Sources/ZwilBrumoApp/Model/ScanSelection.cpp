// ScanSession: the files ticked for removal. Ticking one file at a time always leaves one member
// of its group unticked; the cleaner checks the same again when it moves files.
#include <limits>

#include "ZwilBrumoApp/Model/ResultsModel.h"
#include "ZwilBrumoApp/Model/ScanSession.h"

namespace zwil {

namespace {

// The keeper, then the others in their stored order.
std::vector<const FileEntry*> members(const DupGroup& group) {
  std::vector<const FileEntry*> all{&group.keeper};
  for (const FileEntry& other : group.others) all.push_back(&other);
  return all;
}

}  // namespace

int64_t ScanSession::selectedBytes() const {
  // Summed over the ticked paths through the result's size index once per change of the
  // selection; single ticks then keep the sum in step.
  if (!selectedBytes_) {
    int64_t bytes = 0;
    for (const std::string& path : remove_)
      if (auto found = sizeByPath_.find(path); found != sizeByPath_.end())
        bytes = addBytes(bytes, found->second);
    selectedBytes_ = bytes;
  }
  return *selectedBytes_;
}

void ScanSession::tick(const std::string& path, bool on) {
  const auto found = sizeByPath_.find(path);
  const int64_t size = found == sizeByPath_.end() ? 0 : found->second;
  if (on) {
    if (!remove_.insert(path).second) return;
    if (selectedBytes_) selectedBytes_ = addBytes(*selectedBytes_, size);
  } else {
    if (remove_.erase(path) == 0) return;
    // A saturated sum cannot be taken back exactly: it is summed afresh when next asked.
    if (selectedBytes_ && *selectedBytes_ == std::numeric_limits<int64_t>::max())
      selectedBytes_.reset();
    else if (selectedBytes_) *selectedBytes_ -= size;
  }
  results_->pathTicked(path);
}

// The selection is changed in place: a result of a few hundred thousand files must not copy its
// whole selection for one tick.
void ScanSession::toggle(const FileEntry& file, const DupGroup& group) {
  if (locked_) return;  // the selection stays as confirmed while its files move
  if (!remove_.contains(file.path)) {
    bool anotherStays = false;
    for (const FileEntry* member : members(group))
      if (member->path != file.path && !remove_.contains(member->path)) anotherStays = true;
    if (!anotherStays) {
      beep();
      return;
    }
    tick(file.path, true);
  } else {
    tick(file.path, false);
  }
  emit removeChanged();
}

void ScanSession::keepOnly(const FileEntry& file, const DupGroup& group) {
  if (locked_) return;  // the selection stays as confirmed while its files move
  for (const FileEntry* member : members(group)) tick(member->path, member->path != file.path);
  emit removeChanged();
}

void ScanSession::selectAll(const DupGroup& group) {
  if (locked_) return;  // the selection stays as confirmed while its files move
  for (const FileEntry& other : group.others) tick(other.path, true);
  tick(group.keeper.path, false);
  emit removeChanged();
}

void ScanSession::selectNone(const DupGroup& group) {
  if (locked_) return;  // the selection stays as confirmed while its files move
  for (const FileEntry* member : members(group)) tick(member->path, false);
  emit removeChanged();
}

}  // namespace zwil
