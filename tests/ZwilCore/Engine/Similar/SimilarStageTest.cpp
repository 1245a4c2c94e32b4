#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "ZwilCore/Engine/Similar/SimilarStage.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/FileEntries.h"
#include "support/ImageFiles.h"
#include "support/TempHome.h"

using namespace zwil;
using testing_support::paint;
using testing_support::saveImage;
using testing_support::TempHome;
namespace fs = std::filesystem;

namespace {

// A colourful picture drawn from continuous functions, so renderings at any size look alike.
// `variant` moves the pattern; `greyOnly` keeps only its luma.
Bitmap scene(int width, int height, int variant = 0, bool greyOnly = false) {
  return paint(width, height, [&](int x, int y, uint8_t* p) {
    const double u = (x + 0.5) / width;
    const double v = (y + 0.5) / height;
    const double wave =
        0.5 + 0.5 * std::sin(9.0 * u + 5.0 * v * v + 3.0 * std::cos(7.0 * v) + 1.7 * variant);
    const double blob = std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 12.0);
    const double r = 40 + 180 * wave;
    const double g = 30 + 120 * (1 - wave) + 90 * blob;
    const double b = 60 + 150 * blob;
    if (greyOnly) {
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
    } else {
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
    }
    p[3] = 255;
  });
}

// A picture of 9 × 8 flat grey blocks of 8 × 8 pixels, so its 9 × 8 rendering is the blocks
// themselves and its difference hash is `bits` exactly: each row steps down by 12 where its bit
// is 1, up where it is 0. `red` and `blue` are added to those channels of every pixel.
Bitmap blocks(uint64_t bits, int red = 0, int blue = 0) {
  std::array<std::array<int, 9>, 8> value{};
  for (int row = 0; row < 8; ++row) {
    value[row][0] = 128;
    for (int col = 0; col < 8; ++col) {
      const bool darker = (bits >> (63 - (row * 8 + col))) & 1;
      value[row][col + 1] = value[row][col] + (darker ? -12 : 12);
    }
  }
  return paint(72, 64, [&](int x, int y, uint8_t* p) {
    const int v = value[y / 8][x / 8];
    p[0] = static_cast<uint8_t>(v + red);
    p[1] = static_cast<uint8_t>(v);
    p[2] = static_cast<uint8_t>(v + blue);
    p[3] = 255;
  });
}

// Bits with about half set in every byte, so no print is low in detail.
constexpr uint64_t kBlockBits = 0x5A3C96E1B4D2783Full;

class Photos {
 public:
  Photos() { fs::create_directories(home_.work()); }

  // Writes `bitmap` to work/<name> and returns its walk entry (created `age` seconds ago).
  FileEntry add(const std::string& name, const Bitmap& bitmap, int age = 0) {
    const fs::path path = home_.work() / name;
    fs::create_directories(path.parent_path());
    saveImage(bitmap, path.string());
    return entry(path, age);
  }
  FileEntry addText(const std::string& name) {
    const fs::path path = home_.work() / name;
    testing_support::writeFile(path, "not a picture");
    return entry(path, 0);
  }
  std::string path(const std::string& name) const { return (home_.work() / name).string(); }

 private:
  static FileEntry entry(const fs::path& path, int age) {
    FileEntry e = testing_support::fileEntry(
        path.string(), static_cast<int64_t>(fs::file_size(path)), FileEntry::Kind::image);
    e.created = dateFromMillis(1.7e12 - age * 1000.0);
    return e;
  }
  TempHome home_;
};

std::vector<DupGroup> stage(const std::vector<FileEntry>& files, int similarity = 5) {
  return Similar::similarStage(files, {}, {}, similarity, {}, {});
}

// Each group as the sorted file names of its members.
std::set<std::set<std::string>> members(const std::vector<DupGroup>& groups) {
  std::set<std::set<std::string>> out;
  for (const DupGroup& g : groups) {
    std::set<std::string> names{fs::path(g.keeper.path).filename().string()};
    for (const FileEntry& f : g.others) names.insert(fs::path(f.path).filename().string());
    out.insert(names);
  }
  return out;
}

}  // namespace

TEST(SimilarPairs, MatchesBruteForceForEveryDistance) {
  std::mt19937_64 random(20261216);
  // Clusters of near hashes, so every distance has many pairs to find.
  std::vector<uint64_t> hashes;
  for (int c = 0; c < 40; ++c) {
    const uint64_t base = random();
    for (int m = 0; m < 8; ++m) {
      uint64_t h = base;
      for (int flips = static_cast<int>(random() % 12); flips > 0; --flips) h ^= uint64_t{1} << (random() % 64);
      hashes.push_back(h);
    }
  }
  hashes.push_back(hashes[5]);  // an exact repeat
  hashes.push_back(~hashes[7]);  // every bit apart from another
  // Up to the widest distance searched through bands, past it, and the whole width.
  for (int d : {0, 1, 2, 3, 5, 7, 10, 11, 12, 15, 20, 40, 63, 64, 70}) {
    // The search promises a loop over every pair's result, in its order: callers join pairs in
    // that order.
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < static_cast<int>(hashes.size()); ++i)
      for (int j = i + 1; j < static_cast<int>(hashes.size()); ++j)
        if (Similar::hamming(hashes[i], hashes[j]) <= d) expected.emplace_back(i, j);
    EXPECT_EQ(Similar::similarPairs(hashes, d), expected) << "d=" << d;
    EXPECT_EQ(Similar::allSimilarPairs(hashes, d), expected) << "d=" << d;
  }
  EXPECT_TRUE(Similar::similarPairs(std::vector<uint64_t>{7}, 5).empty());
  EXPECT_TRUE(Similar::similarPairs(hashes, -1).empty());
  EXPECT_TRUE(Similar::allSimilarPairs(hashes, -1).empty());
}

// The bit count takes the CPU's instruction exactly where the CPU names it.
TEST(SimilarPairs, HardwareBitCountWhereTheCpuHasIt) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  bool listed = false;
  while (std::getline(cpuinfo, line))
    if (line.starts_with("flags")) {
      listed = (line + " ").find(" popcnt ") != std::string::npos;
      break;
    }
  EXPECT_EQ(Similar::hardwareBitCount(), listed);
}

TEST(SimilarPairs, RawPairs) {
  struct Case {
    const char* a;
    const char* b;
    bool raw;
  } cases[] = {
      {"/p/IMG_0001.CR2", "/p/IMG_0001.jpg", true},
      {"/p/img_0001.cr2", "/p/IMG_0001.HEIC", true},
      {"/p/IMG_0001.jpg", "/p/IMG_0001.nef", true},
      {"/p/IMG_0001.CR2", "/p/IMG_0001.DNG", false},  // two RAW files
      {"/p/IMG_0001.jpg", "/p/IMG_0001.heic", false},  // no RAW file
      {"/p/IMG_0001.CR2", "/q/IMG_0001.jpg", false},   // two folders
      {"/p/IMG_0001.CR2", "/p/IMG_0002.jpg", false},
      {"/p/Ảnh.CR2", "/p/ảnh.jpg", true},
      {"/p/Cafe\xCC\x81/a.arw", "/p/Caf\xC3\xA9/a.jpg", true},  // one folder, two spellings
  };
  for (const Case& c : cases) {
    FileEntry a;
    FileEntry b;
    a.path = c.a;
    b.path = c.b;
    EXPECT_EQ(Similar::isRawPair(a, b), c.raw) << c.a << " " << c.b;
    EXPECT_EQ(Similar::isRawPair(b, a), c.raw) << c.b << " " << c.a;
  }
}

TEST(SimilarStage, GroupsNearCopiesAndLeavesOthers) {
  Photos photos;
  const std::vector<FileEntry> files = {
      photos.add("beach.png", scene(600, 400)),
      photos.add("beach small.jpg", scene(300, 200)),
      photos.add("other.png", scene(600, 400, 2)),
      photos.add("white.png", Bitmap::filled(300, 200, 255, 255, 255)),
      photos.add("white again.png", Bitmap::filled(300, 200, 255, 255, 255)),
      photos.addText("broken.jpg"),
  };
  const auto groups = stage(files);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(members(groups), (std::set<std::set<std::string>>{{"beach.png", "beach small.jpg"}}));
  const DupGroup& g = groups[0];
  EXPECT_EQ(g.id, 0);
  EXPECT_EQ(g.kind, DupGroup::Kind::similar);
  EXPECT_EQ(g.keeper.path, photos.path("beach.png"));
  EXPECT_EQ(g.reason,
            "Kept: highest resolution (240000 px). Similar photos are not selected for removal "
            "unless you choose them.");
}

TEST(SimilarStage, SimilarityIsClampedToZeroThroughFifteen) {
  Photos photos;
  const FileEntry a = photos.add("a.png", scene(600, 400));
  // The same picture with a dark patch: a few hash bits apart.
  const Bitmap base = scene(600, 400);
  const FileEntry b = photos.add("b.png", paint(600, 400, [&](int x, int y, uint8_t* p) {
    const uint8_t* s = base.pixel(x, y);
    const bool patch = x > 420 && y < 140;
    for (int c = 0; c < 3; ++c) p[c] = patch ? static_cast<uint8_t>(s[c] / 3) : s[c];
    p[3] = 255;
  }));
  const auto pa = Similar::imagePrint(a.path);
  const auto pb = Similar::imagePrint(b.path);
  ASSERT_TRUE(pa && pb && !pa->lowDetail && !pb->lowDetail);
  const int distance = Similar::hamming(pa->hash, pb->hash);
  ASSERT_GE(distance, 1);
  ASSERT_LE(distance, 15);
  ASSERT_LE(Similar::chromaDistance(pa->chroma, pb->chroma), Similar::maxChromaDistance);

  EXPECT_EQ(stage({a, b}, distance).size(), 1u);
  EXPECT_EQ(stage({a, b}, distance - 1).size(), 0u);
  EXPECT_EQ(stage({a, b}, -3).size(), 0u);
  EXPECT_EQ(stage({a, b}, 40).size(), 1u);
  // -3 acts as 0: an exact repeat of the picture still pairs.
  const FileEntry again = photos.add("a again.png", scene(600, 400));
  EXPECT_EQ(members(stage({a, b, again}, -3)),
            (std::set<std::set<std::string>>{{"a.png", "a again.png"}}));
}

TEST(SimilarStage, AspectColourAndRawTests) {
  Photos photos;
  // Pictures of at most 96 pixels are their own thumbnail, so these aspects are exact.
  const FileEntry a150 = photos.add("a150.png", scene(75, 50));
  const FileEntry a154 = photos.add("a154.png", scene(77, 50));
  const FileEntry a155 = photos.add("a155.png", scene(93, 60));
  for (const FileEntry* f : {&a150, &a154, &a155}) {
    const auto p = Similar::imagePrint(f->path);
    ASSERT_TRUE(p && !p->lowDetail) << f->path;
  }
  EXPECT_EQ(stage({a150, a154}).size(), 1u) << "1.50 and 1.54 differ by 2.6 %";
  EXPECT_EQ(stage({a150, a155}).size(), 0u) << "1.50 and 1.55 differ by 3.2 %";

  const FileEntry colour = photos.add("colour.png", scene(300, 200));
  const FileEntry grey = photos.add("grey.png", scene(300, 200, 0, true));
  const auto pc = Similar::imagePrint(colour.path);
  const auto pg = Similar::imagePrint(grey.path);
  ASSERT_TRUE(pc && pg);
  ASSERT_LE(Similar::hamming(pc->hash, pg->hash), 5);
  ASSERT_GT(Similar::chromaDistance(pc->chroma, pg->chroma), Similar::maxChromaDistance);
  EXPECT_TRUE(stage({colour, grey}).empty());

  const FileEntry raw = photos.add("IMG_0001.CR2", scene(300, 200));
  const FileEntry jpeg = photos.add("IMG_0001.jpg", scene(240, 160));
  const FileEntry dng = photos.add("IMG_0001.DNG", scene(330, 220));
  const FileEntry elsewhere = photos.add("exported/IMG_0001.jpg", scene(270, 180));
  EXPECT_TRUE(stage({raw, jpeg}).empty());
  EXPECT_EQ(stage({raw, dng}).size(), 1u);
  EXPECT_EQ(stage({raw, elsewhere}).size(), 1u);
  // Joined through the exported copy: a group is a connected component.
  const auto joined = stage({raw, jpeg, elsewhere});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].others.size(), 2u);
}

TEST(SimilarStage, ChainsFormOneGroup) {
  Photos photos;
  // 1.50 – 1.53 – 1.56: neighbours pass the aspect test, the ends alone would not.
  const std::vector<FileEntry> files = {
      photos.add("a.png", scene(75, 50)),
      photos.add("b.png", scene(92, 60)),
      photos.add("c.png", scene(78, 50)),
  };
  EXPECT_TRUE(stage({files[0], files[2]}).empty());
  const auto groups = stage(files);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].others.size(), 2u);
  // Others are ordered by path.
  EXPECT_EQ(groups[0].keeper.path, photos.path("b.png"));
  EXPECT_EQ(groups[0].others[0].path, photos.path("a.png"));
  EXPECT_EQ(groups[0].others[1].path, photos.path("c.png"));
}

TEST(SimilarStage, ExtraCopiesOfExactGroupsAreNeverCandidates) {
  Photos photos;
  const FileEntry keeper = photos.add("keep.png", scene(600, 400));
  const FileEntry copy = photos.add("keep copy.png", scene(600, 400));
  const FileEntry smaller = photos.add("small.jpg", scene(300, 200));
  // "keep copy.png" is the extra copy of an exact group that keeps "keep.png".
  std::vector<std::string> texts;
  const auto groups = Similar::similarStage({keeper, copy, smaller}, {false, true, false}, {}, 5,
                                            [&](const std::string& t) { texts.push_back(t); }, {});
  EXPECT_EQ(members(groups), (std::set<std::set<std::string>>{{"keep.png", "small.jpg"}}));
  EXPECT_EQ(texts, std::vector<std::string>{"Looking at photos\u2026 0/2"});
}

TEST(SimilarStage, ProgressTextsAndCancellation) {
  Photos photos;
  std::vector<FileEntry> files;
  for (int i = 0; i < 401; ++i) files.push_back(photos.addText("p" + std::to_string(i) + ".jpg"));
  FileEntry notImage = files[0];
  notImage.kind = FileEntry::Kind::other;

  struct Case {
    const char* name;
    std::vector<FileEntry> files;
    std::vector<std::string> texts;
  } cases[] = {
      {"no image", {notImage}, {}},
      {"one image", {files[1]}, {"Looking at photos\u2026 0/1"}},
      {"201 images",
       std::vector<FileEntry>(files.begin(), files.begin() + 201),
       {"Looking at photos\u2026 0/201", "Looking at photos\u2026 200/201"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    int polls = 0;
    const auto groups = Similar::similarStage(
        c.files, {}, {}, 5, [&](const std::string& t) { texts.push_back(t); },
        [&] { return ++polls, false; });
    EXPECT_TRUE(groups.empty()) << c.name;
    EXPECT_EQ(texts, c.texts) << c.name;
  }

  // Stopped when asked before candidate 250: polled 251 times, texts for 0 and 200 only.
  std::vector<std::string> texts;
  int polls = 0;
  try {
    Similar::similarStage(
        files, {}, {}, 5, [&](const std::string& t) { texts.push_back(t); },
        [&] { return ++polls == 251; });
    FAIL() << "not cancelled";
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.message(), "Scan cancelled.");
  }
  EXPECT_EQ(polls, 251);
  EXPECT_EQ(texts, (std::vector<std::string>{"Looking at photos\u2026 0/401",
                                             "Looking at photos\u2026 200/401"}));
}

TEST(SimilarStage, RunsInsideFindOnlyWhenAsked) {
  Photos photos;
  photos.add("beach.png", scene(600, 400));
  photos.add("beach small.jpg", scene(300, 200));
  const std::string root = fs::path(photos.path("beach.png")).parent_path().string();
  auto looking = [](const std::string& t) { return t.starts_with("Looking at photos"); };

  for (const bool similar : {false, true}) {
    FindOptions options;
    options.similarImages = similar;
    std::vector<std::string> texts;
    const ScanResult result = DuplicateFinder::find(
        {root}, options, [&](const std::string& t) { texts.push_back(t); });
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), looking), similar ? 1 : 0);
    EXPECT_EQ(result.groups.size(), similar ? 1u : 0u);
    if (similar) {
      EXPECT_EQ(texts.back(), "Looking at photos\u2026 0/2");
    }
  }

  // Stop pressed while photos are looked at: the find ends with the cancellation.
  FindOptions options;
  options.similarImages = true;
  bool lookingStarted = false;
  EXPECT_THROW(
      {
        try {
          DuplicateFinder::find(
              {root}, options, [&](const std::string& t) { lookingStarted |= looking(t); },
              [&] { return lookingStarted; });
        } catch (const ZwilError& e) {
          EXPECT_EQ(e.message(), "Scan cancelled.");
          throw;
        }
      },
      ZwilError);
  EXPECT_TRUE(lookingStarted);
}

// The engine looks no further than 15 bits apart, whatever similarity reaches it.
TEST(SimilarStage, SimilarityAboveFifteenActsAsFifteen) {
  Photos photos;
  const FileEntry base = photos.add("base.png", blocks(kBlockBits));
  // Two bits flipped in each of the 8 rows: 16 apart; one bit fewer: 15.
  const FileEntry at16 = photos.add("at16.png", blocks(kBlockBits ^ 0x0303030303030303ull));
  const FileEntry at15 = photos.add("at15.png", blocks(kBlockBits ^ 0x0303030303030301ull));
  const auto pb = Similar::imagePrint(base.path);
  ASSERT_TRUE(pb && !pb->lowDetail);
  EXPECT_EQ(pb->hash, kBlockBits);
  for (const auto& [file, distance] : {std::pair{at16, 16}, std::pair{at15, 15}}) {
    const auto p = Similar::imagePrint(file.path);
    ASSERT_TRUE(p && !p->lowDetail) << file.path;
    ASSERT_EQ(Similar::hamming(pb->hash, p->hash), distance) << file.path;
    ASSERT_EQ(Similar::chromaDistance(pb->chroma, p->chroma), 0.0) << file.path;
  }
  for (const int similarity : {15, 16, 17, 64, 1000}) {
    SCOPED_TRACE(similarity);
    EXPECT_TRUE(stage({base, at16}, similarity).empty());
    EXPECT_EQ(members(stage({base, at15}, similarity)),
              (std::set<std::set<std::string>>{{"base.png", "at15.png"}}));
  }
}

// Colour grids exactly 18.0 apart still pair; 19.0 apart do not.
TEST(SimilarStage, ColourDistanceOfEighteenIsStillSimilar) {
  Photos photos;
  const FileEntry grey = photos.add("grey.png", blocks(kBlockBits));
  const struct {
    const char* name;
    int red, blue;
    double distance;
    bool similar;
  } cases[] = {
      {"tinted 18.png", 18, 18, 18.0, true},
      {"tinted 18 b.png", 9, 27, 18.0, true},
      {"tinted 19.png", 18, 20, 19.0, false},
  };
  const auto pg = Similar::imagePrint(grey.path);
  ASSERT_TRUE(pg && !pg->lowDetail);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry tinted = photos.add(c.name, blocks(kBlockBits, c.red, c.blue));
    const auto pt = Similar::imagePrint(tinted.path);
    ASSERT_TRUE(pt && !pt->lowDetail);
    ASSERT_EQ(Similar::hamming(pg->hash, pt->hash), 0);
    ASSERT_EQ(Similar::chromaDistance(pg->chroma, pt->chroma), c.distance);
    EXPECT_EQ(stage({grey, tinted}).size(), c.similar ? 1u : 0u);
  }
}
