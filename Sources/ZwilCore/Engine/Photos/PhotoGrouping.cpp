#include "ZwilCore/Engine/Photos/PhotoGrouping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "ZwilCore/Engine/Similar/ClosePairs.h"
#include "ZwilCore/Engine/Similar/Forest.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"

namespace zwil::PhotoGrouping {

namespace {

// The creation dates of one shot: at most one second apart.
constexpr double kSameShotMillis = 1000.0;
// Hashes this close count as the same picture.
constexpr int kExactBits = 2;

bool sameShot(const PhotoAsset& a, const PhotoAsset& b) {
  return a.width == b.width && a.height == b.height && a.created && b.created &&
         std::fabs(millisOf(*a.created) - millisOf(*b.created)) <= kSameShotMillis;
}

double chroma(const PhotoAsset& a, const PhotoAsset& b) {
  if (!a.chroma || !b.chroma) return 0.0;
  return Similar::chromaDistance(*a.chroma, *b.chroma);
}

// -1 when `a` is better, 1 when `b` is, 0 when the rules cannot tell them apart.
int compareForKeeping(const PhotoAsset& a, const PhotoAsset& b) {
  if (a.favorite != b.favorite) return a.favorite ? -1 : 1;
  if (a.pixels() != b.pixels()) return a.pixels() > b.pixels() ? -1 : 1;
  const int64_t ab = a.bytes.value_or(0);
  const int64_t bb = b.bytes.value_or(0);
  if (ab != bb) return ab > bb ? -1 : 1;
  if (a.created != b.created) {
    if (!b.created) return -1;
    if (!a.created) return 1;
    return *a.created < *b.created ? -1 : 1;
  }
  if (a.id != b.id) return a.id < b.id ? -1 : 1;
  return 0;
}

bool matchesKeeper(const PhotoAsset& member, const PhotoAsset& keeper) {
  return member.bytes && keeper.bytes && *member.bytes == *keeper.bytes &&
         member.width == keeper.width && member.height == keeper.height &&
         Similar::hamming(*member.dhash, *keeper.dhash) <= kExactBits;
}

// pickKeeper over the photos at these positions of `photos`.
const PhotoAsset& keeperOf(const std::vector<const PhotoAsset*>& photos,
                           const std::vector<size_t>& members) {
  const PhotoAsset* best = photos[members.front()];
  for (size_t i = 1; i < members.size(); ++i)
    if (compareForKeeping(*photos[members[i]], *best) < 0) best = photos[members[i]];
  return *best;
}

}  // namespace

const PhotoAsset& pickKeeper(const std::vector<PhotoAsset>& members) {
  if (members.empty()) throw std::logic_error("pickKeeper needs at least one photo");
  const PhotoAsset* best = &members.front();
  for (size_t i = 1; i < members.size(); ++i)
    if (compareForKeeping(members[i], *best) < 0) best = &members[i];
  return *best;
}

std::vector<PhotoGroup> group(const std::vector<PhotoAsset>& assets, bool similar,
                              int64_t similarity) {
  std::vector<const PhotoAsset*> hashed;
  for (const PhotoAsset& a : assets)
    if (a.dhash) hashed.push_back(&a);
  const size_t n = hashed.size();
  // The hashes side by side, so the pair search reads eight bytes per photo, not its record.
  std::vector<uint64_t> hashes(n);
  for (size_t k = 0; k < n; ++k) hashes[k] = *hashed[k]->dhash;

  // Only pairs this close can join; the search finds all of them and no others, in the order a
  // loop over every pair meets them, so the classes and their roots are those of such a loop.
  const int64_t widest = std::max<int64_t>(kExactBits, similar ? similarity : -1);
  const int maxDistance = static_cast<int>(std::min<int64_t>(widest, 64));
  Forest forest(n);
  std::vector<bool> inExactPair(n, false);
  for (const auto& [i, j] : Similar::similarPairs(hashes, maxDistance)) {
    const auto a = static_cast<size_t>(i);
    const auto b = static_cast<size_t>(j);
    const PhotoAsset& pa = *hashed[a];
    const PhotoAsset& pb = *hashed[b];
    const int d = std::popcount(hashes[a] ^ hashes[b]);
    if (d <= kExactBits && sameShot(pa, pb)) {
      inExactPair[a] = inExactPair[b] = true;
      forest.join(a, b);
      continue;
    }
    // A near pair already in one class joins nothing: its colour grids need no comparing.
    if (similar && d <= similarity && forest.root(a) != forest.root(b) &&
        chroma(pa, pb) <= Similar::maxChromaDistance)
      forest.join(a, b);
  }

  // Classes in the order of their roots, members in position order; one sort instead of a map
  // node per photo.
  std::vector<std::pair<size_t, size_t>> byRoot(n);
  for (size_t k = 0; k < n; ++k) byRoot[k] = {forest.root(k), k};
  std::sort(byRoot.begin(), byRoot.end());

  std::vector<PhotoGroup> groups;
  std::vector<size_t> indices;
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && byRoot[end].first == byRoot[start].first) ++end;
    indices.clear();
    for (size_t p = start; p < end; ++p) indices.push_back(byRoot[p].second);
    start = end;
    if (indices.size() < 2) continue;
    // Members are chosen and ordered by position; each record is copied once, into its group.
    const PhotoAsset& keeper = keeperOf(hashed, indices);

    const bool allExact = std::all_of(indices.begin(), indices.end(), [&](size_t k) {
      return inExactPair[k] && matchesKeeper(*hashed[k], keeper);
    });
    if (!allExact && !similar) continue;

    PhotoGroup g;
    g.kind = allExact ? DupGroup::Kind::exact : DupGroup::Kind::similar;
    g.keeper = keeper;
    std::erase_if(indices, [&](size_t k) { return *hashed[k] == keeper; });
    std::stable_sort(indices.begin(), indices.end(), [&](size_t x, size_t y) {
      return hashed[x]->created.value_or(kDistantPast) < hashed[y]->created.value_or(kDistantPast);
    });
    g.others.reserve(indices.size());
    for (size_t k : indices) g.others.push_back(*hashed[k]);
    groups.push_back(std::move(g));
  }

  std::sort(groups.begin(), groups.end(), [](const PhotoGroup& x, const PhotoGroup& y) {
    if (x.others.size() != y.others.size()) return x.others.size() > y.others.size();
    return x.keeper.id < y.keeper.id;
  });
  for (size_t i = 0; i < groups.size(); ++i) groups[i].id = static_cast<int64_t>(i + 1);
  return groups;
}

}  // namespace zwil::PhotoGrouping
