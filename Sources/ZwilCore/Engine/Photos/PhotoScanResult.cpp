/*
 * Both totals walk the groups afresh on each call, so they follow changes to groups; the keepers
 * are not counted.
 */
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"

namespace zwil {

int64_t PhotoScanResult::reclaimBytes() const {
  int64_t sum = 0;
  for (const PhotoGroup& g : groups) sum = addBytes(sum, g.reclaimBytes());
  return sum;
}

int64_t PhotoScanResult::duplicateCount() const {
  int64_t n = 0;
  for (const PhotoGroup& g : groups) n += static_cast<int64_t>(g.others.size());
  return n;
}

}  // namespace zwil
