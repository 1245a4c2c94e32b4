/*
 * Checks how photo records are gathered into duplicate groups: which pairs join, when a group
 * counts as exact, which member is kept and how the output is ordered. Small hand-made cases are
 * built with photo() and compared as the compact text that shape() makes. The last test runs
 * random libraries through both the grouping and byEveryPair, a slow reference that looks at all
 * pairs. That reference borrows pickKeeper from the code under test, so the choice of keeper is
 * proved by the tables and not by the comparison.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilCore/Engine/Photos/PhotoGrouping.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"

namespace {

using namespace zwil;
using Kind = DupGroup::Kind;

// Half of the 64 bits are set. The complement used by some cases is therefore a full 64 bits away,
// far beyond the similarities used with it.
constexpr uint64_t kHash = 0xF0F0F0F00F0F0F0Full;
constexpr double kNoon = 1.7e12;

// Two photos made with the defaults differ only in id and file name, so they form an exact pair. A
// case then changes just the field whose effect it tests; changing a default here shifts the
// meaning of nearly all the tables below.
PhotoAsset photo(const std::string& id, uint64_t hash = kHash, double createdMillis = kNoon) {
  PhotoAsset a;
  a.id = id;
  a.filename = id + ".jpg";
  a.created = dateFromMillis(createdMillis);
  a.width = 4000;
  a.height = 3000;
  a.bytes = 2'000'000;
  a.dhash = hash;
  a.chroma = std::vector<int16_t>(32, 0);
  return a;
}

// The hash with its lowest `n` bits flipped.
uint64_t flip(uint64_t hash, int n) { return hash ^ ((uint64_t{1} << n) - 1); }

// "kind:keeper>other,other" for each group, in order.
std::string shape(const std::vector<PhotoGroup>& groups) {
  // Groups are separated by spaces and others by commas, so a keeper K with two others reads
  // "1:similar:K>U,M". No groups give an empty string.
  std::string out;
  for (const PhotoGroup& g : groups) {
    if (!out.empty()) out += " ";
    out += std::to_string(g.id) + (g.kind == Kind::exact ? ":exact:" : ":similar:") + g.keeper.id + ">";
    for (size_t i = 0; i < g.others.size(); ++i) out += (i ? "," : "") + g.others[i].id;
  }
  return out;
}

// Runs each row through the grouping with its own switch for similar groups and its own bit limit.
// Rows with the switch off show what the exact rule accepts alone; an empty expected text means
// that no group may come out.
TEST(PhotoGrouping, PairRulesAsAtable) {
  PhotoAsset unknownSize = photo("B");
  unknownSize.bytes.reset();
  // Three bits and five seconds rule out an exact pair, yet three bits are within the similarity
  // of 5. Colour is then the one thing that can keep this photo apart from A, and the two copies
  // below change nothing but the grid.
  PhotoAsset farColour = photo("B", flip(kHash, 3), kNoon + 5000);
  farColour.chroma = std::vector<int16_t>(32, 19);
  PhotoAsset noGrid = farColour;
  noGrid.chroma.reset();
  PhotoAsset emptyGrid = farColour;
  emptyGrid.chroma = std::vector<int16_t>{};
  PhotoAsset undated = photo("B");
  undated.created.reset();
  PhotoAsset unhashed = photo("B");
  unhashed.dhash.reset();
  // The hash, date and byte count stay equal to those of A, so the pixel size alone must stop the
  // exact pair.
  PhotoAsset bigger = photo("B");
  bigger.width = 8000;
  PhotoAsset smaller = photo("B");
  smaller.width = 2000;
  smaller.height = 1500;

  struct Case {
    const char* name;
    std::vector<PhotoAsset> assets;
    bool similar;
    int64_t similarity;
    std::string groups;
  } cases[] = {
      {"nothing", {}, true, 5, ""},
      {"a single photo", {photo("A")}, true, 5, ""},
      {"nothing shared", {photo("A"), photo("B", ~kHash, kNoon + 1e7)}, true, 5, ""},
      {"imported twice", {photo("A"), photo("B")}, true, 5, "1:exact:A>B"},
      {"1.0 s apart, 2 bits: exact", {photo("A"), photo("B", flip(kHash, 2), kNoon + 1000)}, false, 0,
       "1:exact:A>B"},
      {"1.001 s apart: near pair only", {photo("A"), photo("B", flip(kHash, 2), kNoon + 1001)}, true, 5,
       "1:similar:A>B"},
      {"1.001 s apart, similar off", {photo("A"), photo("B", flip(kHash, 2), kNoon + 1001)}, false, 5, ""},
      {"1.001 s apart, similarity 1", {photo("A"), photo("B", flip(kHash, 2), kNoon + 1001)}, true, 1, ""},
      {"one size unknown: similar", {photo("A"), unknownSize}, true, 5, "1:similar:A>B"},
      {"one size unknown, similar off", {photo("A"), unknownSize}, false, 5, ""},
      {"undated pair is never one shot", {photo("A"), undated}, false, 5, ""},
      {"other pixel size is never one shot", {photo("A"), bigger}, false, 5, ""},
      // Joined as one shot, the smaller copy would fail the keeper test and drop the pair.
      {"another pixel size stays out of an exact pair", {photo("A"), smaller, photo("C")}, false, 5,
       "1:exact:A>C"},
      {"chroma above 18 keeps them apart", {photo("A"), farColour}, true, 5, ""},
      {"no grid joins", {photo("A"), noGrid}, true, 5, "1:similar:A>B"},
      {"empty grid joins", {photo("A"), emptyGrid}, true, 5, "1:similar:A>B"},
      {"similarity 0 needs equal hashes", {photo("A"), photo("B", flip(kHash, 1), kNoon + 1e6)}, true, 0, ""},
      {"similarity 0, equal hashes", {photo("A"), photo("B", kHash, kNoon + 1e6)}, true, 0, "1:similar:A>B"},
      {"no hash takes no part", {photo("A"), unhashed}, true, 64, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shape(PhotoGrouping::group(c.assets, c.similar, c.similarity)), c.groups) << c.name;
}

TEST(PhotoGrouping, AChainEndingFarFromTheKeeperIsSimilarOrDropped) {
  // A–B and B–C 2 bits apart, A–C 4: one class, but C fails the keeper test.
  PhotoAsset a = photo("A", kHash);
  // Being the favourite makes A the keeper. With B kept instead, both others would be within 2
  // bits of it and the group would be exact.
  a.favorite = true;
  const std::vector<PhotoAsset> assets{a, photo("B", kHash ^ 0b0011), photo("C", kHash ^ 0b1111)};
  // At similarity 1 the 2-bit distances are too far for a near pair, so the class is held together
  // by exact pairs alone. It is still reported as similar because C is 4 bits from the keeper, and
  // with similar groups off the whole class disappears.
  EXPECT_EQ(shape(PhotoGrouping::group(assets, true, 1)), "1:similar:A>B,C");
  EXPECT_EQ(shape(PhotoGrouping::group(assets, false, 5)), "");
}

// Each record wins by one rule while losing or tying on others. In the favourite, pixel, byte and
// earlier-date rows the winner has the later id, so the final tie-break on the smaller id cannot
// be what picked it.
TEST(PhotoGrouping, KeeperRulesInTurn) {
  PhotoAsset favourite = photo("Z");
  favourite.favorite = true;
  favourite.width = 100;
  PhotoAsset big = photo("Y");
  big.width = 5000;
  PhotoAsset heavy = photo("X");
  heavy.bytes = 3'000'000;
  PhotoAsset unknown = photo("W");
  unknown.bytes.reset();
  PhotoAsset early = photo("V", kHash, kNoon - 1);
  PhotoAsset undatedA = photo("A");
  undatedA.created.reset();
  PhotoAsset undatedB = photo("B");
  undatedB.created.reset();

  struct Case {
    const char* name;
    std::vector<PhotoAsset> members;
    std::string keeper;
  } cases[] = {
      {"a favourite beats more pixels", {big, favourite}, "Z"},
      {"more pixels", {photo("A"), big}, "Y"},
      {"more bytes", {photo("A"), heavy}, "X"},
      {"unknown size counts 0", {unknown, photo("Q")}, "Q"},
      {"earlier date", {photo("A"), early}, "V"},
      {"dated beats undated", {undatedA, photo("Q")}, "Q"},
      {"both undated: smaller id", {undatedB, undatedA}, "A"},
      {"equal dates: smaller id", {photo("B"), photo("A")}, "A"},
      {"all equal: the first stays", {photo("A"), photo("A")}, "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoGrouping::pickKeeper(c.members).id, c.keeper) << c.name;
}

TEST(PhotoGrouping, OthersByDateUndatedFirstAndGroupsBySizeThenKeeperId) {
  PhotoAsset undated = photo("U", kHash);
  // Without a date this photo cannot be part of an exact pair, which makes the whole group of K
  // similar. It also has to sort ahead of the dated others.
  undated.created.reset();
  undated.bytes = 1;
  // The input order differs from the expected one on purpose: L comes before the earlier M, and G
  // before D. The three base hashes are at least 32 bits apart, so no group runs into another at
  // similarity 5.
  std::vector<PhotoAsset> assets{
      photo("K", kHash, kNoon),          photo("L", kHash ^ 1, kNoon - 3000),
      undated,                           photo("M", kHash ^ 3, kNoon - 9000),
      // two more groups of one other each, keepers "G" and "D"
      photo("G", ~kHash, kNoon + 1e8),   photo("H", ~kHash, kNoon + 1e8),
      photo("D", 0x00FF00FF00FF00FFull, kNoon + 2e8), photo("E", 0x00FF00FF00FF00FFull, kNoon + 2e8),
  };
  assets[0].bytes = 9'000'000;  // K is kept
  const auto groups = PhotoGrouping::group(assets, true, 5);
  EXPECT_EQ(shape(groups), "1:similar:K>U,M,L 2:exact:D>E 3:exact:G>H");
}

// The rules of the header applied the plain way: every pair looked at, classes gathered by
// following joins to the end. The grouping must give exactly these groups, whatever it skips.
std::vector<PhotoGroup> byEveryPair(const std::vector<PhotoAsset>& assets, int64_t similarity) {
  // The pointers refer to the caller's vector, which must stay unchanged while they are in use.
  // Photos without a hash are left out here and so never reach a group.
  std::vector<const PhotoAsset*> hashed;
  for (const PhotoAsset& a : assets)
    if (a.dhash) hashed.push_back(&a);
  const size_t n = hashed.size();
  std::vector<size_t> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = i;
  // Follows parents up to the representative of a class, which is its own parent. Paths are not
  // shortened, since the reference favours plainness over speed.
  const auto root = [&](size_t x) {
    while (parent[x] != x) x = parent[x];
    return x;
  };
  // Remembers which photos have at least one exact partner. Belonging to the class is not enough,
  // because a photo may have joined through a near pair only.
  std::vector<bool> inExactPair(n, false);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const PhotoAsset& a = *hashed[i];
      const PhotoAsset& b = *hashed[j];
      const int d = std::popcount(*a.dhash ^ *b.dhash);
      // Both limits are inclusive: the same pixel size, both dates known and at most 1000 ms
      // apart. At 1001 ms the pair can join only as near.
      const bool sameShot = a.width == b.width && a.height == b.height && a.created && b.created &&
                            std::fabs(millisOf(*a.created) - millisOf(*b.created)) <= 1000.0;
      const bool exact = d <= 2 && sameShot;
      // A photo without a grid is not told apart by colour.
      const bool near = d <= similarity && (!a.chroma || !b.chroma ||
                                            Similar::chromaDistance(*a.chroma, *b.chroma) <=
                                                Similar::maxChromaDistance);
      // Marked before the check on the roots, because a pair already in one class still counts as
      // exact evidence for its two members.
      if (exact) inExactPair[i] = inExactPair[j] = true;
      if ((exact || near) && root(i) != root(j)) parent[root(j)] = root(i);
    }
  }
  std::map<size_t, std::vector<size_t>> classes;
  // Adding the indices in rising order keeps the members in input order, which decides the keeper
  // when all rules tie.
  for (size_t k = 0; k < n; ++k) classes[root(k)].push_back(k);
  std::vector<PhotoGroup> groups;
  for (const auto& [r, members] : classes) {
    if (members.size() < 2) continue;
    std::vector<PhotoAsset> records;
    for (size_t k : members) records.push_back(*hashed[k]);
    PhotoGroup g;
    g.keeper = PhotoGrouping::pickKeeper(records);
    bool allExact = true;
    for (size_t k : members) {
      const PhotoAsset& m = *hashed[k];
      // One failing member makes the whole group similar. Both byte counts must be known and
      // equal, so an unknown size is enough to lose the exact kind, and the hash is measured
      // against the keeper and not against the partner that joined the member.
      allExact = allExact && inExactPair[k] && m.bytes && g.keeper.bytes &&
                 *m.bytes == *g.keeper.bytes && m.width == g.keeper.width &&
                 m.height == g.keeper.height && std::popcount(*m.dhash ^ *g.keeper.dhash) <= 2;
    }
    g.kind = allExact ? Kind::exact : Kind::similar;
    for (const PhotoAsset& m : records)
      if (m.id != g.keeper.id) g.others.push_back(m);
    // Undated photos sort as the distant past and so come first. The stable sort leaves equal
    // dates in input order, which the full comparison of the groups depends on.
    std::stable_sort(g.others.begin(), g.others.end(),
                     [](const PhotoAsset& x, const PhotoAsset& y) {
                       return x.created.value_or(kDistantPast) < y.created.value_or(kDistantPast);
                     });
    groups.push_back(std::move(g));
  }
  std::sort(groups.begin(), groups.end(), [](const PhotoGroup& x, const PhotoGroup& y) {
    if (x.others.size() != y.others.size()) return x.others.size() > y.others.size();
    return x.keeper.id < y.keeper.id;
  });
  // Numbers are given after sorting, so they follow the output order from 1.
  for (size_t i = 0; i < groups.size(); ++i) groups[i].id = static_cast<int64_t>(i + 1);
  return groups;
}

// Libraries of bursts, edits and long chains of near pictures, where most pairs lie inside one
// class already, checked against the plain way.
TEST(PhotoGrouping, TheGroupsAreThoseOfLookingAtEveryPair) {
  // A fixed seed repeats the same sequence on each run, so a failing library can be reproduced
  // from the number in the message.
  std::mt19937_64 rng(20261218);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int library = 0; library < 40; ++library) {
    std::vector<PhotoAsset> assets;
    uint64_t hash = rng();
    for (int i = 0; i < 300; ++i) {
      // Mostly a few bits from the photo before, sometimes a new picture.
      if (pick(0, 9) == 0) hash = rng();
      else
        for (int f = pick(0, 4); f > 0; --f) hash ^= uint64_t{1} << pick(0, 63);
      // The index at the end makes the id unique, while the random part keeps id order apart from
      // input order. Dates fall on steps of 400 ms: two steps are 800 ms and inside the one-second
      // limit, three are 1200 ms and outside it.
      PhotoAsset a = photo("P" + std::to_string(pick(0, 99999)) + "-" + std::to_string(i), hash,
                           kNoon + 400.0 * pick(0, 20));
      if (pick(0, 3) == 0) a.width = 3000;
      // About a third of the photos get a size of 1 to 3 bytes, so classes mix equal and unequal
      // sizes and both kinds of group appear.
      if (pick(0, 2) == 0) a.bytes = pick(1, 3);
      if (pick(0, 9) == 0) a.created.reset();
      if (pick(0, 15) == 0) a.dhash.reset();
      if (pick(0, 9) == 0) a.chroma.reset();
      a.favorite = pick(0, 20) == 0;
      if (a.chroma)
        for (int16_t& v : *a.chroma) v = static_cast<int16_t>(pick(0, 40));
      assets.push_back(std::move(a));
    }
    // Similarity 0 lies below the 2 bits of the exact rule, so exact pairs must still join there.
    // Larger values let near pairs build long chains.
    for (const int64_t similarity : {int64_t{0}, int64_t{3}, int64_t{5}, int64_t{11}}) {
      const auto want = byEveryPair(assets, similarity);
      const auto got = PhotoGrouping::group(assets, true, similarity);
      // The text is compared first because it is short to read on a failure. The full comparison
      // after it covers the fields that the text leaves out, such as dates and grids.
      ASSERT_EQ(shape(got), shape(want)) << "library " << library << ", similarity " << similarity;
      ASSERT_EQ(got, want) << "library " << library << ", similarity " << similarity;
    }
  }
}

}  // namespace
