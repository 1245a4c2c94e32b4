#include "ZwilCore/Engine/Similar/ClosePairs.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace zwil::Similar {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Widest distance searched through bands. With b bands of 64/b bits, the bands compare about
// b / 2^(64/b) of all pairs of evenly spread hashes: a third at 12 bands, all of them at 16.
constexpr int kMostBandedDistance = 11;

// The searches are written once and compiled twice, with and without the bit-count
// instruction; the bodies must inline into each so std::popcount becomes that instruction.
#define ZWIL_ALWAYS_INLINE inline __attribute__((always_inline))

ZWIL_ALWAYS_INLINE Pairs allPairsBody(std::span<const uint64_t> hashes, int maxDistance) {
  Pairs pairs;
  const int n = static_cast<int>(hashes.size());
  for (int i = 0; i < n; ++i) {
    const uint64_t h = hashes[static_cast<size_t>(i)];
    for (int j = i + 1; j < n; ++j)
      if (std::popcount(h ^ hashes[static_cast<size_t>(j)]) <= maxDistance)
        pairs.emplace_back(i, j);
  }
  return pairs;
}

ZWIL_ALWAYS_INLINE Pairs bandedBody(std::span<const uint64_t> hashes, int maxDistance) {
  Pairs pairs;
  const int n = static_cast<int>(hashes.size());
  const int bands = maxDistance + 1;
  std::vector<uint64_t> masks;
  for (int e = 0; e < bands; ++e) {
    const int lo = 64 * e / bands;
    const int hi = 64 * (e + 1) / bands;
    // One band is the whole hash: a shift by 64 would be undefined.
    const uint64_t width = hi - lo == 64 ? ~uint64_t{0} : (uint64_t{1} << (hi - lo)) - 1;
    masks.push_back(width << lo);
  }
  // Per band, the positions sorted by the band's bits: each run of equal bits is one bucket.
  std::vector<int> order(static_cast<size_t>(n));
  for (int e = 0; e < bands; ++e) {
    const uint64_t mask = masks[static_cast<size_t>(e)];
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const uint64_t ka = hashes[static_cast<size_t>(a)] & mask;
      const uint64_t kb = hashes[static_cast<size_t>(b)] & mask;
      return ka != kb ? ka < kb : a < b;
    });
    for (size_t start = 0; start < order.size();) {
      const uint64_t key = hashes[static_cast<size_t>(order[start])] & mask;
      size_t end = start + 1;
      while (end < order.size() && (hashes[static_cast<size_t>(order[end])] & mask) == key) ++end;
      for (size_t u = start; u < end; ++u) {
        for (size_t v = u + 1; v < end; ++v) {
          const int i = order[u];
          const int j = order[v];
          const uint64_t diff = hashes[static_cast<size_t>(i)] ^ hashes[static_cast<size_t>(j)];
          if (std::popcount(diff) > maxDistance) continue;
          // A close pair is reported in the first band on which the two agree; the distance is
          // tested first because far pairs are the many.
          bool earlier = false;
          for (int f = 0; f < e && !earlier; ++f)
            earlier = (diff & masks[static_cast<size_t>(f)]) == 0;
          if (!earlier) pairs.emplace_back(i, j);
        }
      }
      start = end;
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

#if defined(__x86_64__) || defined(__i386__)
#define ZWIL_BIT_COUNT_TARGET __attribute__((target("popcnt")))
#else
#define ZWIL_BIT_COUNT_TARGET
#endif

ZWIL_BIT_COUNT_TARGET Pairs allPairsFast(std::span<const uint64_t> hashes, int maxDistance) {
  return allPairsBody(hashes, maxDistance);
}
ZWIL_BIT_COUNT_TARGET Pairs bandedFast(std::span<const uint64_t> hashes, int maxDistance) {
  return bandedBody(hashes, maxDistance);
}
Pairs allPairsPlain(std::span<const uint64_t> hashes, int maxDistance) {
  return allPairsBody(hashes, maxDistance);
}
Pairs bandedPlain(std::span<const uint64_t> hashes, int maxDistance) {
  return bandedBody(hashes, maxDistance);
}

}  // namespace

bool hardwareBitCount() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = [] {
    __builtin_cpu_init();  // may run before the compiler's own start-up check
    return __builtin_cpu_supports("popcnt") != 0;
  }();
  return has;
#else
  return false;
#endif
}

std::vector<std::pair<int, int>> allSimilarPairs(std::span<const uint64_t> hashes,
                                                 int maxDistance) {
  if (hashes.size() < 2 || maxDistance < 0) return {};
  return hardwareBitCount() ? allPairsFast(hashes, maxDistance)
                            : allPairsPlain(hashes, maxDistance);
}

std::vector<std::pair<int, int>> similarPairs(std::span<const uint64_t> hashes, int maxDistance) {
  if (hashes.size() < 2 || maxDistance < 0) return {};
  // Bands need d + 1 of them to be at least one bit wide each (so d ≤ 63).
  if (maxDistance > kMostBandedDistance) return allSimilarPairs(hashes, maxDistance);
  return hardwareBitCount() ? bandedFast(hashes, maxDistance) : bandedPlain(hashes, maxDistance);
}

}  // namespace zwil::Similar
