// The deletion moves photos as the file cleaner moves files: what an editor saves while the moves
// run stays, a folder swapped for a link takes nothing back, a group whose photo to keep is gone
// is skipped, and no row of the catalogue can send a file from outside the library to the Trash.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;
using PhotoLibrary::DeletionGroup;

// Photos that need no pixels: the deletion looks at files, not pictures, and an unreadable
// picture is still catalogued.
void writeFakePhoto(const fs::path& path, const std::string& content) { writeFile(path, content); }

std::size_t countIn(const fs::path& folder) {
  return fs::exists(folder)
             ? static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}))
             : 0;
}

class PhotoMoveTest : public ::testing::Test {
 protected:
  PhotoLibrary::PhotoQuestions questions;  // the user's answers

  // `pairs` groups: Keep/kNNN.jpg kept, `folder`/xNNN.jpg extra; then the catalogue.
  void makePairs(int pairs, const std::string& folder = "Imports") {
    for (int i = 0; i < pairs; ++i) {
      const std::string n = std::to_string(1000 + i);
      writeFakePhoto(photos.library / "Keep" / ("k" + n + ".jpg"), "keeper " + n);
      writeFakePhoto(photos.library / folder / ("x" + n + ".jpg"), "extra " + n);
      extraPaths.push_back((photos.library / folder / ("x" + n + ".jpg")).string());
      keeperPaths.push_back((photos.library / "Keep" / ("k" + n + ".jpg")).string());
    }
    catalogue();
  }
  void catalogue() {
    ids.clear();
    PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()).c_str(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, path FROM photos", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
      ids[reinterpret_cast<const char*>(sqlite3_column_text(s, 1))] =
          reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  std::vector<DeletionGroup> groups() const {
    std::vector<DeletionGroup> out;
    for (std::size_t i = 0; i < extraPaths.size(); ++i)
      out.push_back({static_cast<int64_t>(i + 1), ids.at(keeperPaths[i]), {ids.at(extraPaths[i])}});
    return out;
  }
  // Points the row of `id` at `path` with the identity `st` gives (device, inode, size, time).
  void pointRowAt(const std::string& id, const std::string& path, const struct stat& st) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()).c_str(), &db),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "UPDATE photos SET path = ?1, device = ?2, inode = ?3, size = ?4, "
                                 "modified = ?5 WHERE id = ?6",
                                 -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, static_cast<int32_t>(static_cast<uint32_t>(st.st_dev)));
    sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(st.st_ino));
    sqlite3_bind_int64(s, 4, st.st_size);
    sqlite3_bind_double(s, 5,
                        static_cast<double>(st.st_mtim.tv_sec) * 1000.0 +
                            static_cast<double>(st.st_mtim.tv_nsec) / 1e6);
    sqlite3_bind_text(s, 6, id.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void pointRowAt(const std::string& id, const std::string& path, const fs::path& file) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    pointRowAt(id, path, st);
  }
  fs::path trashFiles() const { return photos.home.root() / "home/.local/share/Trash/files"; }
  // Confirms, and once `moves` photos are in the Trash runs `then` on another thread, as another
  // program would while the deletion goes on.
  void confirmThen(std::size_t moves, std::function<void()> then) {
    questions.deletion = [this, moves, then](const std::vector<std::string>&) {
      other = std::thread([this, moves, then] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (countIn(trashFiles()) < moves && std::chrono::steady_clock::now() < until)
          std::this_thread::yield();
        then();
      });
      return true;
    };
  }

  PhotoHome photos;
  std::vector<std::string> extraPaths;
  std::vector<std::string> keeperPaths;
  std::map<std::string, std::string> ids;  // path → id
  std::thread other;
};

TEST_F(PhotoMoveTest, AnEditSavedWhileThePhotosMoveStaysInPlace) {
  // An editor saves the last extras again (a new file renamed over the old) once some have moved.
  constexpr int kPairs = 600;
  constexpr int kEdited = 100;
  makePairs(kPairs);
  confirmThen(100, [this] {
    for (int i = kPairs - kEdited; i < kPairs; ++i) {
      const std::string temp = extraPaths[static_cast<std::size_t>(i)] + ".tmp~";
      writeFile(temp, "edited");
      fs::rename(temp, extraPaths[static_cast<std::size_t>(i)]);
    }
  });
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  other.join();

  int editsKept = 0;
  for (int i = kPairs - kEdited; i < kPairs; ++i)
    if (fs::exists(extraPaths[static_cast<std::size_t>(i)]) &&
        readFile(extraPaths[static_cast<std::size_t>(i)]) == "edited")
      ++editsKept;
  int editsTrashed = 0;
  for (const auto& e : fs::directory_iterator(trashFiles()))
    if (readFile(e.path()) == "edited") ++editsTrashed;
  EXPECT_EQ(editsTrashed, 0);
  EXPECT_EQ(editsKept, kEdited);
  EXPECT_LE(outcome.moved, kPairs - kEdited);
  EXPECT_EQ(static_cast<std::size_t>(outcome.moved), countIn(trashFiles()));
  std::cout << "moved " << outcome.moved << " of " << kPairs
            << ", edited photos moved: " << editsTrashed << "\n";
}

// A deletion waiting for the data folder while a cleanup holds it stops waiting when asked (the
// application quits), and nothing moves however long the cleanup holds on.
TEST_F(PhotoMoveTest, AStopWhileWaitingForTheDataFolderMovesNothing) {
  makePairs(3);
  const DataFolder::ChangeLock cleanup(ZwilStore::defaultBase());
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  std::atomic<int> polls{0};
  const Cancelled stop = [&polls] { return ++polls > 3; };
  EXPECT_THROW(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions, stop),
               ZwilError);
  EXPECT_GT(polls, 3);
  EXPECT_EQ(countIn(trashFiles()), 0u);
  for (const std::string& path : extraPaths) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(PhotoMoveTest, AFolderSwappedForALinkMidwaySendsNothingFromBehindIt) {
  // Once some photos moved, their folder is replaced by a link to an unrelated one holding files
  // of the same names.
  constexpr int kPairs = 300;
  makePairs(kPairs);
  const fs::path unrelated = photos.home.root() / "home/Documents/other";
  for (const std::string& extra : extraPaths)
    writeFile(unrelated / fs::path(extra).filename(), "unrelated");
  const fs::path imports = photos.library / "Imports";
  confirmThen(50, [&] {
    fs::rename(imports, photos.library / "Imports.old");
    fs::create_directory_symlink(unrelated, imports);
  });
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  other.join();

  EXPECT_EQ(countIn(unrelated), static_cast<std::size_t>(kPairs));
  for (const auto& e : fs::directory_iterator(unrelated))
    EXPECT_EQ(readFile(e.path()), "unrelated");
  for (const auto& e : fs::directory_iterator(trashFiles()))
    EXPECT_TRUE(readFile(e.path()).starts_with("extra ")) << e.path();
  EXPECT_EQ(static_cast<std::size_t>(outcome.moved), countIn(trashFiles()));
  EXPECT_EQ(countIn(photos.library / "Imports.old") + countIn(trashFiles()),
            static_cast<std::size_t>(kPairs));
  EXPECT_EQ(outcome.moved + static_cast<int64_t>(outcome.leftInPlace.size()), kPairs);
}

TEST_F(PhotoMoveTest, AGroupWhosePhotoToKeepChangedIsSkippedWhole) {
  makePairs(6);
  fs::remove(keeperPaths[0]);                             // deleted
  writeFile(keeperPaths[1] + ".new", "another picture");  // replaced
  fs::rename(keeperPaths[1] + ".new", keeperPaths[1]);
  std::ofstream(keeperPaths[2], std::ios::app) << " edited";  // changed
  fs::rename(keeperPaths[3], keeperPaths[3] + ".moved");      // a link in its place
  fs::create_symlink(keeperPaths[3] + ".moved", keeperPaths[3]);
  // And one that goes while the user is asked.
  std::vector<std::string> shown;
  questions.deletion = [&](const std::vector<std::string>& paths) {
    shown = paths;
    fs::remove(keeperPaths[4]);
    return true;
  };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(outcome.skippedGroups, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(outcome.moved, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{extraPaths[4], extraPaths[5]}))
      << "groups already skipped are not shown";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(extraPaths[static_cast<std::size_t>(i)])) << i;
  EXPECT_FALSE(fs::exists(extraPaths[5]));

  // Every keeper gone: nothing to ask.
  questions.deletion = [](const std::vector<std::string>&) -> bool {
    throw std::logic_error("asked");
  };
  const auto none =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {groups()[0], groups()[4]}, questions);
  EXPECT_EQ(none, (PhotoLibrary::DeletionOutcome{0, false, {1, 5}, {}}));
}

TEST_F(PhotoMoveTest, NoRowOfTheCatalogueMovesAFileOutsideTheLibrary) {
  makePairs(2);
  const fs::path home = photos.home.root() / "home";
  const std::string library = photos.library.string();
  // Rows naming a file outside the library with its identity, as a tampered catalogue would.
  const struct {
    fs::path file;
    std::string row;
  } cases[] = {
      {home / "Documents/thesis.pdf", (home / "Documents/thesis.pdf").string()},
      {home / "Documents/thesis.pdf", library + "/../Documents/thesis.pdf"},
      // A sibling whose name starts with the library's.
      {home / (photos.library.filename().string() + "-old") / "thesis.pdf",
       library + "-old/thesis.pdf"},
  };
  for (const auto& c : cases) {
    writeFile(c.file, "years of work");
    pointRowAt(ids.at(extraPaths[0]), c.row, c.file);
    bool asked = false;
    questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
    EXPECT_EQ(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {groups()[0]}, questions).moved,
              0)
        << c.row;
    EXPECT_FALSE(asked) << c.row;
    EXPECT_EQ(readFile(c.file), "years of work") << c.row;
  }
}

// A photo moves only while it is the catalogued file: device, inode and size each count, even
// when the modification time was put back to the nanosecond.
TEST_F(PhotoMoveTest, APhotoThatIsAnotherFileWithTheSameTimeStays) {
  makePairs(4);
  const auto putTimeBack = [](const std::string& path, const struct stat& before) {
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  struct stat before[3]{};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(::stat(extraPaths[static_cast<std::size_t>(i)].c_str(), &before[i]), 0);
  // Another file of the same size renamed over it (made first, so its inode differs).
  const std::string& replaced = extraPaths[0];
  writeFile(replaced + ".new", std::string(static_cast<std::size_t>(before[0].st_size), 'r'));
  fs::rename(replaced + ".new", replaced);
  putTimeBack(replaced, before[0]);
  // Rewritten in place at another size.
  const std::string& rewritten = extraPaths[1];
  std::ofstream(rewritten, std::ios::trunc) << "rewritten longer";
  putTimeBack(rewritten, before[1]);
  // The catalogue saw it on another device.
  struct stat st {};
  ASSERT_EQ(::stat(extraPaths[2].c_str(), &st), 0);
  st.st_dev ^= 1;
  pointRowAt(ids.at(extraPaths[2]), extraPaths[2], st);

  questions.deletion = [](const std::vector<std::string>&) { return true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(outcome.moved, 1);
  ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before[0].st_ino);
  EXPECT_EQ(readFile(replaced), std::string(static_cast<std::size_t>(before[0].st_size), 'r'));
  EXPECT_EQ(readFile(rewritten), "rewritten longer");
  EXPECT_TRUE(fs::exists(extraPaths[2]));
  EXPECT_FALSE(fs::exists(extraPaths[3]));
}

}  // namespace
