#pragma once
// The (device, inode) pairs one walk has listed, so a file reached again through another hard
// link is listed once (internal). Open addressing: the walk inserts every file it lists, and a
// node-based set would cost an allocation each. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zwil {

struct DeviceInode {
  uint64_t device;
  uint64_t inode;
  bool operator==(const DeviceInode&) const = default;
};

class SeenFiles {
 public:
  SeenFiles() : slots_(1 << 14) {}
  // False when the pair was already there.
  bool insert(DeviceInode key) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    if (place(slots_, key)) {
      ++count_;
      return true;
    }
    return false;
  }

 private:
  struct Slot {
    DeviceInode key{};
    bool used = false;
  };
  static std::size_t hash(const DeviceInode& k) {
    uint64_t h = (k.inode ^ (k.device << 40) ^ (k.device >> 24)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  static bool place(std::vector<Slot>& slots, const DeviceInode& key) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      if (!slots[i].used) {
        slots[i] = {key, true};
        return true;
      }
      if (slots[i].key == key) return false;
    }
  }
  void grow() {
    std::vector<Slot> bigger(slots_.size() * 2);
    for (const Slot& s : slots_)
      if (s.used) place(bigger, s.key);
    slots_ = std::move(bigger);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace zwil
