/*
 * Checks that photos are added to an album as links and that deletions move them to the Trash,
 * against a small library written to disk for the test. The fixtures build on one another: the
 * first writes six photos and fetches their records into a map by path, the next adds a scripted
 * answer to the deletion question, and a third runs in a child process with a broken metadata
 * module. The map is a snapshot. Tests change files after it was taken and pass the old records
 * on, so the outcome shows what the library checks again on disk.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

// The escaped bytes are the UTF-8 en dash. The space after \x93 also ends the escape, which would
// otherwise take in a following hex digit.
const std::string kAlbumError = "Could not create the album \"ZwilBrumo \xe2\x80\x93 Duplicates\".";
const std::string kGone = "Those photos are no longer in your library. Scan again.";

// Holds p1.jpg to p5.jpg at the top of the library and a second p1.jpg in sub. SetUp ends with a
// fetch, so a test body starts with all six on record.
class PhotoAlbumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 5; ++i) writePhoto(photos.at("p" + std::to_string(i) + ".jpg"), i);
    writePhoto(photos.at("sub/p1.jpg"), 9);  // same name as a top photo
    fetchAll();
  }
  // The photos as a fetch gives them now.
  void fetchAll() {
    // The two "p1.jpg" differ in size, which tells their records apart.
    std::map<std::pair<std::string, int64_t>, std::string> paths;
    // A record is matched to its path by name and size. is_regular_file and file_size follow
    // links, so an album link would claim the same key as its photo: call this before the album
    // holds any.
    for (const auto& e : fs::recursive_directory_iterator(photos.library))
      if (e.is_regular_file())
        paths[{e.path().filename().string(), static_cast<int64_t>(e.file_size())}] = e.path().string();
    // The map is not cleared first. A second call replaces the records at the same paths, and the
    // count stays six. at() throws for a record that matches no file on disk.
    for (const PhotoAsset& a :
         PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt))
      assets[paths.at({a.filename, *a.bytes})] = a;
    // In SetUp a failure here keeps the test body from running. Called from a test body, it ends
    // just this helper and the test goes on.
    ASSERT_EQ(assets.size(), 6u);
  }
  // Answers from the snapshot, so it still gives the id of a photo that has since been removed or
  // replaced. A path that was never fetched throws.
  std::string id(const std::string& relative) { return asset(relative).id; }
  const PhotoAsset& asset(const std::string& relative) { return assets.at(photos.at(relative)); }
  // The album is a folder inside the library itself, so a fetch that walks the library has to
  // leave its links out.
  fs::path album() const { return photos.library / std::string(PhotoLibrary::albumName); }
  // Link name → the photo it reaches.
  std::map<std::string, std::string> links() const {
    std::map<std::string, std::string> out;
    if (!fs::exists(album())) return out;
    for (const auto& e : fs::directory_iterator(album())) {
      EXPECT_TRUE(e.is_symlink()) << e.path();
      // canonical throws for a link whose target is gone, so reading the map also proves that the
      // links lead somewhere.
      out[e.path().filename().string()] = fs::canonical(e.path()).string();
    }
    return out;
  }

  PhotoHome photos;
  std::map<std::string, PhotoAsset> assets;  // path → the photo as fetched
};

TEST_F(PhotoAlbumTest, AddingCreatesTheAlbumOnceAndCountsPhotosAlreadyIn) {
  // An empty request returns 0 and must not leave an empty album behind.
  EXPECT_EQ(PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {}), 0);
  EXPECT_FALSE(fs::exists(album()));

  // Both photos are named p1.jpg. The second link gets " (2)" before its extension instead of
  // replacing the first.
  EXPECT_EQ(PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {id("p1.jpg"), id("sub/p1.jpg")}),
            2);
  EXPECT_EQ(links(), (std::map<std::string, std::string>{{"p1.jpg", photos.at("p1.jpg")},
                                                        {"p1 (2).jpg", photos.at("sub/p1.jpg")}}));
  EXPECT_EQ(fs::read_symlink(album() / "p1.jpg"), "../p1.jpg") << "relative: the library can move";

  // p1.jpg is already in the album and p2.jpg is new. The result counts both, giving 2, while the
  // links grow by one, from 2 to 3.
  EXPECT_EQ(PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {id("p1.jpg"), id("p2.jpg")}), 2);
  EXPECT_EQ(links().size(), 3u);

  // A fetch after that does not see the album's links as photos.
  EXPECT_EQ(PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt).size(), 6u);
}

TEST_F(PhotoAlbumTest, MissingPhotosAreSkippedAndAllMissingIsAnError) {
  // The ids are taken before the files change. Of the five, p4.jpg is removed and p5.jpg becomes
  // another file, which leaves 3 to add.
  const std::vector<std::string> five{id("p1.jpg"), id("p2.jpg"), id("p3.jpg"), id("p4.jpg"), id("p5.jpg")};
  fs::remove(photos.at("p4.jpg"));
  // Moved aside instead of removed: the old file keeps its inode, so the new p5.jpg cannot be
  // given the same one.
  fs::rename(photos.at("p5.jpg"), photos.at("p5 moved.jpg"));
  writePhoto(photos.at("p5.jpg"), 55);  // another file at the old path
  EXPECT_EQ(PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), five), 3);
  try {
    // One id is on record but its file is gone, the other was never known. With nothing left to
    // add the call throws instead of returning 0.
    PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {id("p4.jpg"), "NO-SUCH-ID"});
    FAIL();
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.what(), kGone);
  }
}

TEST_F(PhotoAlbumTest, AnAlbumPathThatIsNotAFolderIsTheFixedError) {
  writeFile(album(), "in the way");
  try {
    PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {id("p1.jpg")});
    FAIL();
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.what(), kAlbumError);
  }
  // The file in the way must survive: a failed album may not clear its path.
  EXPECT_EQ(readFile(album()), "in the way");
}

// Adds the deletion question. The callback notes the paths it was shown and reads `answer` when it
// is called, so a test can change the answer after SetUp.
class PhotoDeletionTest : public PhotoAlbumTest {
 protected:
  void SetUp() override {
    PhotoAlbumTest::SetUp();
    questions.deletion = [this](const std::vector<std::string>& paths) {
      asked.push_back(paths);
      return answer;
    };
  }
  PhotoLibrary::PhotoQuestions questions;  // the user's answers
  fs::path trash() const { return photos.home.root() / "home/.local/share/Trash"; }
  // The Trash's files folder need not exist before a first move, and iterating a missing folder
  // would throw, so that case counts as 0.
  size_t trashed() const {
    return fs::exists(trash() / "files") ? static_cast<size_t>(std::distance(fs::directory_iterator(trash() / "files"), {})) : 0;
  }
  // Deletes the photos as the extras of one group that keeps p5.jpg.
  PhotoLibrary::DeletionOutcome deletion(const std::vector<PhotoAsset>& doomed,
                                         const std::string& keeper = "p5.jpg") {
    // The keeper is passed as its snapshot record, so a test using the default has to leave p5.jpg
    // unchanged for its group to go ahead.
    return PhotoLibrary::deletePhotos(ZwilStore::defaultBase(),
                                      {PhotoLibrary::DeletionGroup{1, asset(keeper), doomed}},
                                      questions);
  }
  // The same; returns how many moved.
  int64_t extras(const std::vector<PhotoAsset>& doomed, const std::string& keeper = "p5.jpg") {
    return deletion(doomed, keeper).moved;
  }
  // The fetch puts the rating in the catalogue, but its result is dropped: the records in `assets`
  // still date from before the rating.
  void favour(const std::string& relative) {
    writeSidecar(photos.at(relative) + ".xmp", 5);
    PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt);
  }

  bool answer = true;
  // One entry per question, so its size tells how often the user was asked.
  std::vector<std::vector<std::string>> asked;
};

TEST_F(PhotoDeletionTest, ConfirmedPhotosGoToTheTrashWithTheirAlbumLinks) {
  PhotoLibrary::addToAlbum(ZwilStore::defaultBase(), {id("p1.jpg"), id("p2.jpg"), id("p3.jpg")});
  const std::string p1 = readFile(photos.at("p1.jpg"));
  // Three photos were linked and two are deleted: the album must keep just the link to p3.jpg, and
  // the next fetch finds 6 - 2 = 4 photos.
  EXPECT_EQ(extras({asset("p1.jpg"), asset("p2.jpg")}), 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::vector<std::string>{photos.at("p1.jpg"), photos.at("p2.jpg")}));
  EXPECT_FALSE(fs::exists(photos.at("p1.jpg")));
  EXPECT_EQ(readFile(trash() / "files/p1.jpg"), p1);
  const std::string info = readFile(trash() / "info/p1.jpg.trashinfo");
  EXPECT_NE(info.find("Path=" + photos.at("p1.jpg")), std::string::npos) << info;
  EXPECT_EQ(links(), (std::map<std::string, std::string>{{"p3.jpg", photos.at("p3.jpg")}}));
  EXPECT_EQ(PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt).size(), 4u);

  // The desktop's own tool puts it back.
  if (std::system("command -v gio >/dev/null 2>&1") == 0 &&
      std::system("gio trash --restore trash:///p1.jpg >/dev/null 2>&1") == 0) {
    // Reached only where gio exists and its restore succeeded; elsewhere this check is passed
    // over.
    EXPECT_EQ(readFile(photos.at("p1.jpg")), p1);
  }
}

TEST_F(PhotoDeletionTest, FavouritesNeverGoAndMissingPhotosAreNotCounted) {
  EXPECT_EQ(extras({}), 0);
  favour("p1.jpg");
  EXPECT_EQ(extras({asset("p1.jpg")}), 0);
  EXPECT_TRUE(asked.empty()) << "only favourites: no question";

  fs::remove(photos.at("p4.jpg"));
  PhotoAsset gone;  // a photo its scan recorded no file for
  gone.id = "GONE";
  // Of the five, p1.jpg is a favourite, p4.jpg has no file any more and GONE never had one, so
  // p2.jpg and p3.jpg make the 2.
  EXPECT_EQ(extras({asset("p1.jpg"), asset("p2.jpg"), asset("p3.jpg"), asset("p4.jpg"), gone}), 2);
  EXPECT_TRUE(fs::exists(photos.at("p1.jpg")));
  EXPECT_EQ(trashed(), 2u);
}

TEST_F(PhotoDeletionTest, ARatingGivenAfterTheScanStillProtectsThePhoto) {
  // Unlike favour(), no fetch follows, so neither the record nor the catalogue knows the rating:
  // the deletion has to read the sidecar itself.
  writeSidecar(photos.at("p2.jpg.xmp"), 5);  // not fetched since
  EXPECT_EQ(extras({asset("p2.jpg")}), 0);
  EXPECT_TRUE(fs::exists(photos.at("p2.jpg")));
}

TEST_F(PhotoDeletionTest, EverySidecarTheCatalogueReadsProtectsThePhotoAtDeletionToo) {
  // Covers both ways to name a sidecar, after the whole file name or with the extension replaced,
  // each in upper and lower case.
  const std::pair<const char*, const char*> sidecars[] = {{"p1.jpg", "p1.jpg.XMP"},
                                                          {"p2.jpg", "p2.XMP"},
                                                          {"p3.jpg", "p3.xmp"},
                                                          {"p4.jpg", "p4.jpg.xmp"}};
  for (const auto& [photo, sidecar] : sidecars) {
    writeSidecar(photos.at(sidecar), 5);  // written after the scan, not fetched since
    EXPECT_EQ(extras({asset(photo)}), 0) << sidecar;
    EXPECT_TRUE(fs::exists(photos.at(photo))) << sidecar;
  }
  EXPECT_TRUE(asked.empty());
  // The catalogue reads the same sidecars.
  for (const PhotoAsset& a :
       PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt))
    EXPECT_EQ(a.favorite, a.filename != "p5.jpg" && a.id != id("sub/p1.jpg")) << a.filename;
}

TEST_F(PhotoDeletionTest, AFavouriteInTheCatalogueStaysWhenItsRatingCannotBeReadNow) {
  favour("p2.jpg");
  fs::rename(photos.at("p2.jpg.xmp"), photos.home.root() / "p2.jpg.xmp");  // its sidecar set aside
  // No sidecar is left to read for p2.jpg, so the catalogue's earlier favourite mark must hold it
  // back. p3.jpg alone is shown and moved.
  EXPECT_EQ(extras({asset("p2.jpg"), asset("p3.jpg")}), 1);
  EXPECT_TRUE(fs::exists(photos.at("p2.jpg")));
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{photos.at("p3.jpg")}}));
}

// Runs only inside the process started by WithoutTheMetadataModuleNothingMoves, which cannot
// load the metadata module: the catalogue still fetches, but no rating can be read, so a deletion
// that could take a five-star photo moves nothing and says why.
class PhotoDeletionWithoutMetadata : public PhotoDeletionTest {
 protected:
  void SetUp() override {
    // Checked before the base SetUp, so an ordinary run skips the body without building a library.
    if (!std::getenv("ZWIL_TEST_BROKEN_METADATA_MODULE"))
      GTEST_SKIP() << "runs in the child of WithoutTheMetadataModuleNothingMoves";
    PhotoDeletionTest::SetUp();
  }
};

TEST_F(PhotoDeletionWithoutMetadata, Child) {
  writeSidecar(photos.at("p2.jpg.xmp"), 5);
  try {
    extras({asset("p2.jpg")});
    FAIL();
  } catch (const ZwilError& e) {
    // Only the start is compared, as the loader's own reason follows it.
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "Photos could not delete: cannot load the photo metadata module: "))
        << e.what();
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(fs::exists(photos.at("p2.jpg")));
  EXPECT_EQ(trashed(), 0u);
}

TEST(PhotoDeletionModules, WithoutTheMetadataModuleNothingMoves) {
  // This test program, copied out of the build folder with the image module and a broken metadata
  // module beside it (modules come from the program's own folder only).
  TempHome home;
  const fs::path broken = home.work() / "broken";
  const fs::path program = fs::read_symlink("/proc/self/exe");
  writeFile(broken / "libzwilmeta.so", "not a library");
  fs::copy_file(program, broken / program.filename());
  // The image module is the working one, so the metadata module is the one thing that fails to
  // load.
  fs::copy_file(fs::path(ZWIL_BINARY_DIR) / "libzwilimage.so", broken / "libzwilimage.so");
  ProcessOptions options;
  options.env = {{"ZWIL_TEST_BROKEN_METADATA_MODULE", "1"}};
  const ProcessResult child = runProcess(
      {(broken / program.filename()).string(), "--gtest_filter=PhotoDeletionWithoutMetadata.*"},
      options);
  EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  // An exit code of 0 would also come from a run whose test was skipped. This line shows that the
  // child's body ran and passed.
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test."), std::string::npos) << child.out;
}

TEST_F(PhotoDeletionTest, APhotoChangedWhileTheUserIsAskedStopsTheWholeDeletion) {
  // Replaces the callback from SetUp. The edit lands after the photos were chosen and before any
  // moves, and the user still says yes.
  questions.deletion = [this](const std::vector<std::string>&) {
    writeFile(photos.at("p2.jpg") + ".new", "an edit");
    fs::rename(photos.at("p2.jpg") + ".new", photos.at("p2.jpg"));
    return true;
  };
  try {
    extras({asset("p1.jpg"), asset("p2.jpg"), asset("p3.jpg")});
    FAIL();
  } catch (const ZwilError& e) {
    EXPECT_EQ(std::string(e.what()), "Photos could not delete: " + photos.at("p2.jpg") +
                                         " changed while you were asked; nothing was moved.");
  }
  // p1.jpg comes before the changed photo in the list and stays too, so the photos are checked
  // again before the first move.
  EXPECT_TRUE(fs::exists(photos.at("p1.jpg")));
  EXPECT_TRUE(fs::exists(photos.at("p3.jpg")));
  EXPECT_EQ(readFile(photos.at("p2.jpg")), "an edit");
  EXPECT_FALSE(fs::exists(trash() / "info")) << "nothing went near the Trash";
}

TEST_F(PhotoDeletionTest, DecliningOrNobodyToAskMovesNothing) {
  answer = false;
  EXPECT_EQ(extras({asset("p1.jpg"), asset("p2.jpg")}), 0);
  EXPECT_EQ(asked.size(), 1u);
  // An empty function means there is nobody to ask. That is an error, not consent, and not the
  // plain 0 of a refusal.
  questions.deletion = {};
  try {
    extras({asset("p1.jpg")});
    FAIL();
  } catch (const ZwilError& e) {
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("Photos could not delete: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(fs::exists(photos.at("p1.jpg")));
  EXPECT_TRUE(fs::exists(photos.at("p2.jpg")));
  EXPECT_EQ(trashed(), 0u);
}

TEST_F(PhotoDeletionTest, PhotosChangedSinceTheyWereCataloguedStay) {
  // Each case has a photo of its own, so one change cannot hide the effect of another.
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"size", "p1.jpg", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }},
      {"modified", "p2.jpg",
       [](const std::string& p) {
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
       }},
      {"replaced", "p3.jpg",
       [](const std::string& p) {
         // Written beside and renamed over, so the new file cannot reuse the old one's inode.
         writeFile(p + ".new", readFile(p));
         fs::rename(p + ".new", p);
       }},
  };
  for (const Case& c : cases) {
    c.change(photos.at(c.file));
    // A change made before the question drops the photo quietly with a 0; one made during the
    // question throws and stops the whole deletion.
    EXPECT_EQ(extras({asset(c.file)}), 0) << c.name;
    EXPECT_TRUE(fs::exists(photos.at(c.file))) << c.name;
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(trashed(), 0u);
}

// A photo that cannot move stays where it is with its reason, and the others still move: the
// cleaner's rule for a file it cannot move.
TEST_F(PhotoDeletionTest, APhotoThatCannotMoveStaysWithItsReasonAndTheOthersStillMove) {
  // The second photo's folder cannot be changed by the user: it cannot leave it.
  // Handing the photos over changes them (their owner): they are read again here, as the user's
  // scan would see them, not in the child, whose picture reader must not start after a fork.
  handOver(photos.library.string());
  fetchAll();
  handOver(photos.home.root().string());
  // The checks run in a child process, where a failed EXPECT would not reach this one. They return
  // a text instead, and an empty one means success.
  const std::string result = runAsUnprivileged([&]() -> std::string {
    // Renaming a file out of a folder needs write permission on that folder. Without it sub/p1.jpg
    // can be read but not moved. Root would not be held back, hence the unprivileged user.
    fs::permissions(photos.at("sub"), fs::perms::owner_read | fs::perms::owner_exec);
    const PhotoLibrary::DeletionOutcome outcome = deletion({asset("p1.jpg"), asset("sub/p1.jpg")});
    if (outcome.moved != 1) return "moved " + std::to_string(outcome.moved);
    if (outcome.leftInPlace.size() != 1 ||
        !outcome.leftInPlace[0].starts_with(photos.at("sub/p1.jpg") + ": Could not move "))
      return "lines: " + (outcome.leftInPlace.empty() ? "none" : outcome.leftInPlace[0]);
    if (fs::exists(photos.at("p1.jpg")) || !fs::exists(photos.at("sub/p1.jpg")))
      return "the wrong photo moved";
    if (trashed() != 1) return std::to_string(trashed()) + " in the Trash";
    return "";
  });
  EXPECT_EQ(result, "");
}

TEST_F(PhotoDeletionTest, ATrashThatCannotBeUsedMovesNothingAndSaysWhy) {
  fs::create_directories(trash().parent_path());
  // With a plain file at this path, neither the files nor the info folder can be created below it.
  writeFile(trash(), "a file where the Trash should be");
  const PhotoLibrary::DeletionOutcome outcome = deletion({asset("p1.jpg"), asset("p2.jpg")});
  EXPECT_EQ(outcome.moved, 0);
  ASSERT_EQ(outcome.leftInPlace.size(), 2u);
  EXPECT_TRUE(outcome.leftInPlace[0].starts_with(photos.at("p1.jpg") + ": "))
      << outcome.leftInPlace[0];
  // Asks for more than 10 characters beyond the path, so a reason must follow it, without fixing
  // the wording. A path of 30 characters needs a line of at least 41.
  EXPECT_GT(outcome.leftInPlace[1].size(), photos.at("p2.jpg").size() + 10)
      << outcome.leftInPlace[1];
  EXPECT_TRUE(fs::exists(photos.at("p1.jpg")));
  EXPECT_TRUE(fs::exists(photos.at("p2.jpg")));
}

}  // namespace
