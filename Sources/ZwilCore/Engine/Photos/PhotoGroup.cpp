/*
 * Adds up the sizes in a photo group, leaving out its keeper.
 */
#include "ZwilCore/Engine/Photos/PhotoGroup.h"

namespace zwil {

int64_t PhotoGroup::reclaimBytes() const {
  int64_t sum = 0;
  for (const PhotoAsset& a : others) sum = addBytes(sum, a.bytes.value_or(0));
  return sum;
}

}  // namespace zwil
