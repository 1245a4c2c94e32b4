#pragma once
// Groups the photos of one fetch into copies of one another, with the photo to keep in each.
// Pure functions; thread-safe.

#include <cstdint>
#include <vector>

#include "ZwilCore/Engine/Photos/PhotoGroup.h"

namespace zwil::PhotoGrouping {

// Two hashed photos join when they are the same shot (equal pixel size, both dated, at most 1.0 s
// apart) with hashes at most 2 bits apart (an exact pair), or, with `similar` on, when their
// hashes are at most `similarity` bits apart and their colour grids at most
// Similar::maxChromaDistance apart (a near pair). A class of joined photos is "exact" when every
// member is in an exact pair and matches the keeper's size in bytes, pixel size and hash (within
// 2 bits); otherwise "similar", or dropped when `similar` is off. Photos without a hash never
// join. Groups come sorted by their number of others (most first), then by keeper id, numbered
// from 1; the others of each by creation date, undated first.
std::vector<PhotoGroup> group(const std::vector<PhotoAsset>& assets, bool similar,
                              int64_t similarity);

// The photo to keep: a favourite, then more pixels, then more bytes (unknown counts 0), then
// the earlier date (undated counts as latest), then the smaller id; ties keep the earlier one.
// REQUIRES: `members` is not empty.
const PhotoAsset& pickKeeper(const std::vector<PhotoAsset>& members);

}  // namespace zwil::PhotoGrouping
