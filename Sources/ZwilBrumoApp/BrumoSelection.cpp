// BrumoModel: the files ticked for removal. Ticking one file at a time always leaves one member
// of its group unticked; the cleaner checks the same again when it moves files.
#include "ZwilBrumoApp/BrumoModel.h"

namespace zwil {

namespace {

// The keeper, then the others in their stored order.
std::vector<const FileEntry*> members(const DupGroup& group) {
  std::vector<const FileEntry*> all{&group.keeper};
  for (const FileEntry& other : group.others) all.push_back(&other);
  return all;
}

}  // namespace

std::vector<DupGroup> BrumoModel::visibleGroups() const {
  std::vector<DupGroup> shown;
  if (!result_) return shown;
  for (const DupGroup& group : result_->groups) {
    const bool wanted = filter_ == 1   ? group.kind == DupGroup::Kind::exact
                        : filter_ == 2 ? group.kind == DupGroup::Kind::similar
                                       : true;
    if (wanted) shown.push_back(group);
  }
  return shown;
}

int64_t BrumoModel::selectedBytes() const {
  // Summed over the ticked paths through the result's size index, so a tick in a result of a
  // few hundred thousand files costs only as much as the selection.
  int64_t bytes = 0;
  for (const std::string& path : remove_)
    if (auto found = sizeByPath_.find(path); found != sizeByPath_.end())
      bytes = addBytes(bytes, found->second);
  return bytes;
}

void BrumoModel::toggle(const FileEntry& file, const DupGroup& group) {
  std::set<std::string> ticked = remove_;
  if (ticked.erase(file.path) == 0) {
    bool anotherStays = false;
    for (const FileEntry* member : members(group))
      if (member->path != file.path && !ticked.contains(member->path)) anotherStays = true;
    if (!anotherStays) {
      beep();
      return;
    }
    ticked.insert(file.path);
  }
  setRemove(std::move(ticked));
}

void BrumoModel::keepOnly(const FileEntry& file, const DupGroup& group) {
  std::set<std::string> ticked = remove_;
  for (const FileEntry* member : members(group)) {
    if (member->path == file.path) ticked.erase(member->path);
    else ticked.insert(member->path);
  }
  setRemove(std::move(ticked));
}

void BrumoModel::selectAll(const DupGroup& group) {
  std::set<std::string> ticked = remove_;
  for (const FileEntry& other : group.others) ticked.insert(other.path);
  ticked.erase(group.keeper.path);
  setRemove(std::move(ticked));
}

void BrumoModel::selectNone(const DupGroup& group) {
  std::set<std::string> ticked = remove_;
  for (const FileEntry* member : members(group)) ticked.erase(member->path);
  setRemove(std::move(ticked));
}

}  // namespace zwil
