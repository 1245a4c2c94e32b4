#pragma once
// One group of photos that are copies of one another, within a photo scan. A plain value.

#include <cstdint>
#include <vector>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Photos/PhotoAsset.h"

namespace zwil {

struct PhotoGroup {
  int64_t id = 0;  // 1...n within its scan
  DupGroup::Kind kind = DupGroup::Kind::exact;
  PhotoAsset keeper;
  std::vector<PhotoAsset> others;

  // Sum of the others' sizes; an unknown size counts 0. Saturates at the int64 limits.
  int64_t reclaimBytes() const;

  bool operator==(const PhotoGroup&) const = default;
};

}  // namespace zwil
