/*
 * Checks which picture of a similar group is kept and the sentence that explains the choice.
 * Folder writes real images, because resolution is read from the files, and pairs them with
 * made-up sizes and dates so that each rule can be tested alone. The order is: keep folder, pixel
 * count, file size, earlier date, smaller path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ZwilCore/Engine/Similar/SimilarKeeper.h"
#include "support/FileEntries.h"
#include "support/ImageFiles.h"
#include "support/TempHome.h"

using namespace zwil;
using testing_support::saveImage;
using testing_support::TempHome;
namespace fs = std::filesystem;

namespace {

// Ends every reason, whichever rule decided, so the cases below list only the part that varies.
const std::string kClosing =
    ". Similar photos are not selected for removal unless you choose them.";

class Folder {
 public:
  Folder() { fs::create_directories(home_.work()); }
  // A picture of the given pixel size; `size` and `created` as the walk would give them.
  FileEntry image(const std::string& name, int width, int height, int64_t size = 1000,
                  double created = 1.7e12) {
    const fs::path path = home_.work() / name;
    fs::create_directories(path.parent_path());
    saveImage(Bitmap::filled(width, height, 90, 120, 150), path.string());
    return entry(path, size, created);
  }
  // The file exists but cannot be decoded, so it counts as 0 pixels whatever size its entry
  // claims.
  FileEntry unreadable(const std::string& name, int64_t size = 1000, double created = 1.7e12) {
    const fs::path path = home_.work() / name;
    testing_support::writeFile(path, "not a picture");
    return entry(path, size, created);
  }
  std::string dir() const { return home_.work().string(); }

 private:
  static FileEntry entry(const fs::path& path, int64_t size, double created) {
    FileEntry e = testing_support::fileEntry(path.string(), size, FileEntry::Kind::image);
    e.created = dateFromMillis(created);
    return e;
  }
  TempHome home_;
};

}  // namespace

TEST(SimilarKeeper, ResolutionText) {
  struct Case {
    int64_t pixels;
    const char* text;
  } cases[] = {
      {0, "0 px"},          {600, "600 px"},   {999'000, "999000 px"}, {999'999, "999999 px"},
      {1'000'000, "1 MP"}, {2'073'600, "2 MP"}, {12'000'000, "12 MP"}, {45'999'999, "45 MP"},
  };
  // Below a million the exact count is shown. From there on, whole megapixels are rounded down, so
  // 45,999,999 reads 45 MP.
  for (const Case& c : cases) EXPECT_EQ(Similar::resolutionText(c.pixels), c.text);
}

TEST(SimilarKeeper, RulesInOrder) {
  Folder f;
  const FileEntry big = f.image("big.png", 400, 300, 10);
  // Only 20,736 pixels against 120,000, yet a far larger file, so the case fails if size is
  // compared first.
  const FileEntry small = f.image("small.png", 192, 108, 99999);
  const FileEntry same = f.image("same.png", 1000, 999);
  const FileEntry sameLarger = f.image("same larger.png", 1000, 999, 2000);
  // The names run against the dates: "a newer.png" would win on path, so only the earlier date can
  // pick this one.
  const FileEntry older = f.image("z older.png", 30, 20, 500, 1.6e12);
  const FileEntry newer = f.image("a newer.png", 30, 20, 500, 1.7e12);
  const FileEntry pathB = f.image("b.png", 30, 20, 500);
  const FileEntry pathA = f.image("a.png", 30, 20, 500);
  // 1,000,000 pixels against 999,000 for `same`, and just enough for the text to switch to MP.
  const FileEntry mp = f.image("mp.png", 1000, 1000);
  const FileEntry broken = f.unreadable("broken.jpg", 5000);
  const FileEntry broken2 = f.unreadable("broken2.jpg", 10);
  const FileEntry kept = f.image("keep/kept.png", 30, 20);

  struct Case {
    const char* name;
    std::vector<FileEntry> files;
    std::vector<std::string> keepIn;
    // A reference, so it must name one of the entries above, which outlive the table; a temporary
    // would not do.
    const FileEntry& keeper;
    std::string reason;
  } cases[] = {
      {"more pixels beat a larger file", {small, big}, {}, big, "highest resolution (120000 px)"},
      {"equal pixels: larger file", {same, sameLarger}, {}, sameLarger,
       "highest resolution (999000 px)"},
      {"equal pixels and size: earlier", {newer, older}, {}, older, "highest resolution (600 px)"},
      {"all equal: smaller path", {pathB, pathA}, {}, pathA, "highest resolution (600 px)"},
      {"one megapixel", {mp, same}, {}, mp, "highest resolution (1 MP)"},
      {"unreadable counts 0 pixels", {broken, pathA}, {}, pathA, "highest resolution (600 px)"},
      {"only unreadable ones", {broken2, broken}, {}, broken, "highest resolution (0 px)"},
      {"keep folder beats pixels", {big, kept}, {f.dir() + "/keep"}, kept,
       "in a folder you chose to keep"},
  };
  for (const Case& c : cases) {
    const KeeperChoice choice = Similar::pickSimilarKeeper(c.files, c.keepIn);
    EXPECT_EQ(choice.keeper, c.keeper) << c.name;
    EXPECT_EQ(choice.reason, "Kept: " + c.reason + kClosing) << c.name;
    // The order of the list does not matter.
    std::vector<FileEntry> reversed(c.files.rbegin(), c.files.rend());
    EXPECT_EQ(Similar::pickSimilarKeeper(reversed, c.keepIn).keeper, c.keeper) << c.name;
  }
  // With no files there is nothing to keep, so an empty list throws instead of returning an empty
  // choice.
  EXPECT_THROW(Similar::pickSimilarKeeper({}, {}), std::invalid_argument);
}
