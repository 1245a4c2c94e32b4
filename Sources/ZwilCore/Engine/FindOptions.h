#pragma once
// What one find is asked for: the walk, whether to look for similar images, and the folders whose
// copies are preferred as keepers. In memory only.

#include <cstdint>
#include <string>
#include <vector>

#include "ZwilCore/Engine/ScanOptions.h"

namespace zwil {

// The most differing bits a similarity may allow; larger asks are clamped to it.
inline constexpr int kMaxSimilarity = 15;

struct FindOptions {
  ScanOptions scan;
  bool similarImages = false;
  // Most differing bits between two difference hashes for images to count as similar; the
  // similar stage clamps it to 0...kMaxSimilarity.
  int64_t similarity = 5;
  std::vector<std::string> keepIn;  // folders, as the caller gave them

  bool operator==(const FindOptions&) const = default;
};

}  // namespace zwil
