#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilCore/Engine/Photos/PhotoGrouping.h"

namespace {

using namespace zwil;
using Kind = DupGroup::Kind;

constexpr uint64_t kHash = 0xF0F0F0F00F0F0F0Full;
constexpr double kNoon = 1.7e12;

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
  std::string out;
  for (const PhotoGroup& g : groups) {
    if (!out.empty()) out += " ";
    out += std::to_string(g.id) + (g.kind == Kind::exact ? ":exact:" : ":similar:") + g.keeper.id + ">";
    for (size_t i = 0; i < g.others.size(); ++i) out += (i ? "," : "") + g.others[i].id;
  }
  return out;
}

TEST(PhotoGrouping, PairRulesAsAtable) {
  PhotoAsset unknownSize = photo("B");
  unknownSize.bytes.reset();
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
  a.favorite = true;
  const std::vector<PhotoAsset> assets{a, photo("B", kHash ^ 0b0011), photo("C", kHash ^ 0b1111)};
  EXPECT_EQ(shape(PhotoGrouping::group(assets, true, 1)), "1:similar:A>B,C");
  EXPECT_EQ(shape(PhotoGrouping::group(assets, false, 5)), "");
}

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
  undated.created.reset();
  undated.bytes = 1;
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

}  // namespace
