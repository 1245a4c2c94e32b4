/*
 * Gives a photo's pixel count, clamped instead of overflowing, and a hash of the whole value built
 * by mixing its fields one after another.
 */
#include "ZwilCore/Engine/Photos/PhotoAsset.h"

#include <functional>
#include <limits>

namespace zwil {

int64_t PhotoAsset::pixels() const {
  int64_t out = 0;
  // Sides of opposite sign have a negative product, so that overflow clamps to the minimum.
  if (__builtin_mul_overflow(width, height, &out))
    return (width < 0) != (height < 0) ? std::numeric_limits<int64_t>::min()
                                       : std::numeric_limits<int64_t>::max();
  return out;
}

// `file` is left out: assets that differ only there merely collide.
std::size_t PhotoAssetHash::operator()(const PhotoAsset& a) const {
  std::size_t h = std::hash<std::string>{}(a.id);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(a.filename));
  mix(a.created ? std::hash<double>{}(millisOf(*a.created)) : 1);
  mix(std::hash<int64_t>{}(a.width));
  mix(std::hash<int64_t>{}(a.height));
  mix(a.bytes ? std::hash<int64_t>{}(*a.bytes) : 2);
  mix(a.favorite ? 3 : 4);
  mix(a.dhash ? std::hash<uint64_t>{}(*a.dhash) : 5);
  if (a.chroma) {
    // The length goes in first, so an empty grid mixes 0 where an absent one mixes 6.
    mix(a.chroma->size());
    for (int16_t v : *a.chroma) mix(std::hash<int16_t>{}(v));
  } else {
    mix(6);
  }
  return h;
}

}  // namespace zwil
