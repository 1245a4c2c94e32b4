#include "ZwilCore/Engine/Walk/SeenFiles.h"

#include <utility>

namespace zwil {

namespace {

constexpr int kInitialBits = 12;

}  // namespace

bool SeenFiles::place(std::vector<uint64_t>& slots, int shift, uint64_t inode) {
  const std::size_t mask = slots.size() - 1;
  // Fibonacci hashing: the high bits of the product spread neighbouring inodes apart.
  for (std::size_t i = static_cast<std::size_t>((inode * 0x9E3779B97F4A7C15ULL) >> shift);;
       i = (i + 1) & mask) {
    if (slots[i] == 0) {
      slots[i] = inode;
      return true;
    }
    if (slots[i] == inode) return false;
  }
}

void SeenFiles::grow(Table& table) {
  std::vector<uint64_t> bigger(table.slots.size() * 2);
  --table.shift;
  for (uint64_t inode : table.slots)
    if (inode != 0) place(bigger, table.shift, inode);
  table.slots = std::move(bigger);
}

SeenFiles::Table& SeenFiles::tableOf(uint64_t device) {
  if (last_ < tables_.size() && tables_[last_].device == device) return tables_[last_];
  for (last_ = 0; last_ < tables_.size(); ++last_)
    if (tables_[last_].device == device) return tables_[last_];
  Table& table = tables_.emplace_back();
  table.device = device;
  table.slots.resize(std::size_t{1} << kInitialBits);
  table.shift = 64 - kInitialBits;
  return table;
}

bool SeenFiles::insert(DeviceInode key) {
  Table& table = tableOf(key.device);
  if (key.inode == 0) return !std::exchange(table.zero, true);
  // At most 7/10 full, so a new inode finds its slot in a few probes.
  if ((table.count + 1) * 10 > table.slots.size() * 7) grow(table);
  if (!place(table.slots, table.shift, key.inode)) return false;
  ++table.count;
  return true;
}

}  // namespace zwil
