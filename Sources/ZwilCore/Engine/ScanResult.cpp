/*
 * Adds up the figures of one scan from its groups, joining byte amounts through addBytes rather
 * than a plain +.
 */
#include "ZwilCore/Engine/ScanResult.h"

namespace zwil {

int64_t ScanResult::reclaimBytes() const {
  int64_t total = 0;
  for (const auto& g : groups) total = addBytes(total, g.reclaimBytes());
  return total;
}

int64_t ScanResult::duplicateFiles() const {
  int64_t count = 0;
  for (const auto& g : groups) count += static_cast<int64_t>(g.others.size());
  return count;
}

int64_t ScanResult::exactBytes() const {
  int64_t total = 0;
  for (const auto& g : groups)
    if (g.kind == DupGroup::Kind::exact) total = addBytes(total, g.reclaimBytes());
  return total;
}

std::map<FileEntry::Kind, int64_t> ScanResult::bytesByKind() const {
  std::map<FileEntry::Kind, int64_t> out;
  for (const auto& g : groups)
    for (const auto& e : g.others) {
      // operator[] starts a kind at 0 the first time it turns up, and the reference writes the new
      // sum back into the map.
      int64_t& slot = out[e.kind];
      slot = addBytes(slot, e.size);
    }
  return out;
}

}  // namespace zwil
