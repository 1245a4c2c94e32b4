#pragma once
// The (device, inode) pairs one walk has listed, so a file reached again through another hard
// link is listed once (internal). One open-addressing table of inodes per device (a walk meets
// few devices), eight bytes a slot: a node-based set would cost an allocation per file, and
// slots of whole pairs three times the memory. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zwil {

struct DeviceInode {
  uint64_t device;
  uint64_t inode;
  bool operator==(const DeviceInode&) const = default;
};

class SeenFiles {
 public:
  // False when the pair was already there.
  bool insert(DeviceInode key);

 private:
  // Inode 0 marks an empty slot, so that one inode is kept apart.
  struct Table {
    uint64_t device = 0;
    std::vector<uint64_t> slots;
    std::size_t count = 0;
    int shift = 0;  // 64 - log2(slots.size())
    bool zero = false;
  };
  static bool place(std::vector<uint64_t>& slots, int shift, uint64_t inode);
  static void grow(Table& table);
  Table& tableOf(uint64_t device);

  std::vector<Table> tables_;
  std::size_t last_ = 0;  // the table the last pair went to
};

}  // namespace zwil
