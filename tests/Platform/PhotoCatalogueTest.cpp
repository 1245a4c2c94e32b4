/*
 * Runs the photo catalogue on real SQLite files in a temporary home. Most tests write rows through
 * apply(), read them back through facts(), photos() or byIds(), and compare whole records. Others
 * prepare the file first, with the sqlite3 program or raw bytes, to see whether opening it
 * upgrades it in place, sets it aside or fails. Device and inode together identify a row, and the
 * id it was first stored with stays. The last test lets several processes create and use one file
 * at once.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/PhotoCatalogue.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using platform::CataloguePhoto;
using platform::PhotoCatalogue;
using testing_support::TempHome;

// Size and modification time are derived from the inode, so rows with different inodes differ in
// more than their names: inode 7 gives size 1007. The thumbnail is 2 × 1 pixels at four bytes
// each, hence eight bytes. The device is the one makeEarlierCatalogue() writes.
CataloguePhoto photo(const std::string& id, const std::string& path, uint64_t inode, double created) {
  CataloguePhoto p;
  p.id = id;
  p.path = path;
  p.filename = path.substr(path.rfind('/') + 1);
  p.device = 2049;
  p.inode = inode;
  p.size = 1000 + static_cast<int64_t>(inode);
  p.modifiedMillis = 1.5e12 + static_cast<double>(inode);
  p.createdMillis = created;
  p.width = 4000;
  p.height = 3000;
  p.thumbWidth = 2;
  p.thumbHeight = 1;
  p.thumb = {1, 2, 3, 255, 4, 5, 6, 255};
  return p;
}

// The form in which photos(), and byIds() without its second argument, return a row: everything
// but the thumbnail. Expected values pass through here before they are compared.
CataloguePhoto withoutThumb(CataloguePhoto p) {
  p.thumbWidth = p.thumbHeight = 0;
  p.thumbAlpha = false;
  p.thumb.clear();
  return p;
}

// A catalogue as an earlier version made it, holding one photo "OLD" at /lib/a.jpg: schema
// `version` 1 kept no change times, 2 keeps them but no marks of photos read without a module.
testing_support::ProcessResult makeEarlierCatalogue(const std::string& file, int version) {
  // The INSERT below gives its values by position, so the extra column and the extra value must
  // come and go together: 14 of each for version 1, 15 for version 2.
  const bool changed = version >= 2;
  return testing_support::runProcess(
      {"sqlite3", file,
       std::string("CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
                   "CREATE TABLE photos(device INTEGER NOT NULL, inode INTEGER NOT NULL, id TEXT "
                   "NOT NULL UNIQUE, path BLOB NOT NULL, filename BLOB NOT NULL, size INTEGER NOT "
                   "NULL, modified REAL NOT NULL, sidecar REAL, created REAL NOT NULL, width "
                   "INTEGER NOT NULL, height INTEGER NOT NULL, favorite INTEGER NOT NULL, dhash "
                   "INTEGER, grid BLOB, ") +
           (changed ? "changed INTEGER, " : "") +
           "UNIQUE(device, inode));"
           "CREATE TABLE thumbnails(device INTEGER NOT NULL, inode INTEGER NOT NULL, width "
           "INTEGER NOT NULL, height INTEGER NOT NULL, alpha INTEGER NOT NULL, pixels BLOB NOT "
           "NULL, UNIQUE(device, inode));"
           "INSERT INTO meta VALUES('library', CAST('/lib' AS BLOB));"
           "INSERT INTO photos VALUES(2049, 7, 'OLD', CAST('/lib/a.jpg' AS BLOB), CAST('a.jpg' "
           "AS BLOB), 10, 1.5e12, NULL, 1000, 4, 3, 0, NULL, NULL" +
           (changed ? ", 1" : "") + ");PRAGMA application_id=1517765234; PRAGMA user_version=" +
           std::to_string(version) + ";"});
}

class PhotoCatalogueTest : public ::testing::Test {
 protected:
  TempHome home;
  // Must stay declared after home, since members are initialised in declaration order and this one
  // uses home.root().
  std::string file = (home.root() / "data-catalogue.sqlite").string();
  const std::string library = "/lib";
};

TEST_F(PhotoCatalogueTest, RowsComeBackAsWrittenInDateThenPathOrder) {
  PhotoCatalogue c(file);
  EXPECT_TRUE(c.facts(library).empty());
  CataloguePhoto a = photo("A", "/lib/b.jpg", 1, 2000);
  CataloguePhoto b = photo("B", "/lib/a.jpg", 2, 2000);
  CataloguePhoto old = photo("C", "/lib/\xc3\xa9t\xc3\xa9.jpg", 3, 1000);
  old.sidecarMillis = 5.5;
  old.favorite = true;
  // SQLite integers are signed 64-bit, so this value survives only if the same 64 bits are stored
  // and read back. The size was already derived from inode 3 and stays 1003.
  old.inode = ~0ull;  // the full unsigned range survives
  old.thumb.clear();
  old.thumbWidth = old.thumbHeight = 0;
  // The three lists are rows to insert or update, rows whose path changed, and device and inode
  // pairs to drop.
  c.apply(library, {{a, b, old}, {}, {}});

  a.dhash = ~0ull;
  a.grid = std::vector<int16_t>{-32768, 0, 32767};
  a.changedNanos = 1'700'000'000'123'456'789LL;
  b.grid = std::vector<int16_t>{};  // empty, not absent
  // Only two of the three rows are given. The third must stay, because apply() merges into the
  // catalogue and does not replace its contents.
  c.apply(library, {{a, b}, {}, {}});
  // The row created at 1000 comes first. The other two share 2000, so the path decides: /lib/a.jpg
  // (B) before /lib/b.jpg (A).
  EXPECT_EQ(c.photos(), (std::vector<CataloguePhoto>{withoutThumb(old), withoutThumb(b), withoutThumb(a)}));
  EXPECT_EQ(c.byIds({"A"}, true), (std::vector<CataloguePhoto>{a}));
  EXPECT_EQ(c.facts(library).size(), 3u);
  EXPECT_TRUE(c.facts("/elsewhere").empty()) << "rows belong to the library they were made for";
  // The result follows the order of the ids asked for, and an unknown id is left out without an
  // error.
  EXPECT_EQ(c.byIds({"B", "nope", "C"}), (std::vector<CataloguePhoto>{withoutThumb(b), withoutThumb(old)}));

  EXPECT_EQ(testing_support::modeOf(file), 0600u);
}

TEST_F(PhotoCatalogueTest, AnExistingRowKeepsItsIdThroughUpdatesRenamesAndIsDroppedOnRequest) {
  PhotoCatalogue c(file);
  c.apply(library, {{photo("FIRST", "/lib/x.jpg", 7, 10)}, {}, {}});
  // Same device and inode as FIRST, so this updates that row. The new size is taken and the new id
  // is dropped.
  CataloguePhoto changed = photo("SECOND", "/lib/x.jpg", 7, 20);
  changed.size = 5;
  c.apply(library, {{changed}, {}, {}});
  // This copy still carries the id SECOND, which no row has, so the move can only find its row by
  // device and inode.
  CataloguePhoto moved = changed;
  moved.path = "/lib/sub/y.jpg";
  moved.filename = "y.jpg";
  c.apply(library, {{}, {moved}, {}});
  auto rows = c.photos();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "FIRST");
  EXPECT_EQ(rows[0].size, 5);
  EXPECT_EQ(rows[0].path, "/lib/sub/y.jpg");
  EXPECT_EQ(rows[0].filename, "y.jpg");

  // One call adds Z and drops the row with device 2049 and inode 7. remove() below goes by id
  // instead.
  c.apply(library, {{photo("Z", "/lib/z.jpg", 8, 30)}, {}, {{2049, 7}}});
  EXPECT_EQ(c.byIds({"FIRST"}).size(), 0u);
  c.remove({"Z"});
  EXPECT_TRUE(c.photos().empty());
}

TEST_F(PhotoCatalogueTest, AnotherLibraryFolderStartsTheCatalogueAfresh) {
  PhotoCatalogue c(file);
  c.apply(library, {{photo("A", "/lib/a.jpg", 1, 1)}, {}, {}});
  // A catalogue serves one library folder at a time: writing for another folder drops the rows of
  // the first.
  c.apply("/other", {{photo("B", "/other/b.jpg", 2, 1)}, {}, {}});
  ASSERT_EQ(c.photos().size(), 1u);
  EXPECT_EQ(c.photos()[0].id, "B");
}

TEST_F(PhotoCatalogueTest, AFileThatIsNotOurCatalogueIsSetAsideWhole) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"text", [](const std::string& f) { testing_support::writeFile(f, "hello, not a database\n"); }},
      {"zero-filled", [](const std::string& f) { testing_support::writeFile(f, std::string(8192, '\0')); }},
      {"another program's database",
       [](const std::string& f) {
         // An ASSERT in a lambda leaves only the lambda, so after a failure here the test itself
         // would still go on.
         auto r = testing_support::runProcess({"sqlite3", f, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"});
         ASSERT_EQ(r.exitCode, 0) << r.err;
       }},
  };
  for (const Case& c : cases) {
    // Each case starts without the catalogue that the case before it left at this path.
    fs::remove(file);
    c.make(file);
    // Read before the catalogue opens the file, so that the comparison shows the set-aside copy
    // has the same bytes.
    const std::string before = testing_support::readFile(file);
    PhotoCatalogue catalogue(file);
    ASSERT_EQ(catalogue.setAside().size(), 1u) << c.name;
    EXPECT_TRUE(testing_support::readFile(catalogue.setAside()[0]) == before) << c.name << ": changed";
    catalogue.apply(library, {{photo("A", "/lib/a.jpg", 1, 1)}, {}, {}});
    EXPECT_EQ(catalogue.photos().size(), 1u) << c.name;
    fs::remove(catalogue.setAside()[0]);
  }
}

// A catalogue of the first schema, which kept no change times, is taken up as it is: its rows
// have none (so the next fetch reads each photo again) and the file is not set aside.
TEST_F(PhotoCatalogueTest, ACatalogueWithoutChangeTimesIsUpgradedInPlace) {
  const auto made = makeEarlierCatalogue(file, 1);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  PhotoCatalogue c(file);
  EXPECT_TRUE(c.setAside().empty());
  std::vector<CataloguePhoto> rows = c.facts(library);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "OLD");
  EXPECT_FALSE(rows[0].changedNanos);
  rows[0].changedNanos = 42;
  // Writes back the row that facts() returned, with a change time added, to show that the upgraded
  // file can store one.
  c.apply(library, {{rows[0]}, {}, {}});
  EXPECT_EQ(c.facts(library).at(0).changedNanos, 42);
  EXPECT_TRUE(PhotoCatalogue(file).setAside().empty()) << "opened again as it now is";
}

// A photo read without the image or the metadata module is marked, so it is read again once the
// module loads. The marks live in a column that a catalogue of the same version made before them
// gains in place, and that a program which never knew them leaves alone: both share one file.
TEST_F(PhotoCatalogueTest, MarksOfPhotosReadWithoutAModuleAndACatalogueMadeBeforeThem) {
  // What a program that does not know the marks would run. It names its columns, so the insert
  // works only if the added ones may be left out. Inode 9 is new here, so the row is inserted and
  // the conflict clause does not apply.
  const char* const kOlderUpsert =
      "INSERT INTO photos(id, path, filename, device, inode, size, modified, sidecar, created, "
      "width, height, favorite, dhash, grid, changed) VALUES('THEIRS', CAST('/lib/t.jpg' AS BLOB), "
      "CAST('t.jpg' AS BLOB), 2049, 9, 10, 1.5e12, NULL, 3000, 4, 3, 0, NULL, NULL, 5) "
      "ON CONFLICT(device, inode) DO UPDATE SET size = excluded.size;";
  const auto made = makeEarlierCatalogue(file, 2);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  {
    // The block closes this catalogue before the sqlite3 program writes to the same file.
    PhotoCatalogue c(file);
    EXPECT_TRUE(c.setAside().empty());
    const std::vector<CataloguePhoto> rows = c.facts(library);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].readWithoutImages || rows[0].readWithoutMetadata);
    CataloguePhoto images = photo("IMAGES", "/lib/i.jpg", 1, 1);
    images.readWithoutImages = true;
    CataloguePhoto meta = photo("META", "/lib/m.jpg", 2, 2);
    meta.readWithoutMetadata = true;
    CataloguePhoto both = photo("BOTH", "/lib/b.jpg", 3, 3);
    both.readWithoutImages = both.readWithoutMetadata = true;
    c.apply(library, {{images, meta, both}, {}, {}});
    // Asks for thumbnails too, so whole records can be compared, each mark on its own and both
    // together.
    EXPECT_EQ(c.byIds({"IMAGES", "META", "BOTH"}, true),
              (std::vector<CataloguePhoto>{images, meta, both}));
    // Read again with the modules: the marks go.
    images.readWithoutImages = false;
    c.apply(library, {{images}, {}, {}});
    EXPECT_FALSE(c.byIds({"IMAGES"}).at(0).readWithoutImages);
  }
  const auto older = testing_support::runProcess({"sqlite3", file, kOlderUpsert});
  ASSERT_EQ(older.exitCode, 0) << older.err;
  PhotoCatalogue again(file);
  EXPECT_TRUE(again.setAside().empty());
  // The row from the other program has no marks and must read as having neither, while BOTH keeps
  // the two it was given before that program wrote.
  const std::vector<CataloguePhoto> theirs = again.byIds({"THEIRS", "BOTH"});
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_FALSE(theirs[0].readWithoutImages || theirs[0].readWithoutMetadata);
  EXPECT_TRUE(theirs[1].readWithoutImages && theirs[1].readWithoutMetadata);
}

TEST_F(PhotoCatalogueTest, PagesDamagedWhileInUseSetTheFileAsideAndAskForARestart) {
  {
    PhotoCatalogue c(file);
    std::vector<CataloguePhoto> many;
    // 200 thumbnails of 4096 bytes make the file about 800 KB, well beyond the stretch overwritten
    // below.
    for (uint64_t i = 1; i <= 200; ++i) {
      CataloguePhoto p = photo("ID" + std::to_string(i), "/lib/p" + std::to_string(i) + ".jpg", i, 1);
      p.thumb.assign(4096, static_cast<uint8_t>(i));
      many.push_back(std::move(p));
    }
    c.apply(library, {many, {}, {}});
  }
  // Checkpointed into the main file by the last close; overwrite pages after the header.
  {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // 64 KiB written from offset 4096 leaves the first 4096 bytes whole, with SQLite's 100-byte
    // header among them. The file therefore still opens as a catalogue, and the damage shows only
    // when photos() reads further pages.
    const std::string junk(64 * 1024, '\x5a');
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), 4096), static_cast<ssize_t>(junk.size()));
    ::close(fd);
  }
  PhotoCatalogue c(file);
  // The call that meets the damage throws, but the object stays usable: the next photos() on it
  // reads the new, empty catalogue.
  EXPECT_THROW(c.photos(), platform::CatalogueReset);
  EXPECT_EQ(c.setAside().size(), 1u);
  EXPECT_TRUE(c.photos().empty()) << "a fresh catalogue took its place";
}

TEST_F(PhotoCatalogueTest, AFolderInItsPlaceIsAClearError) {
  // Unlike a file with foreign content, a folder is not set aside: the constructor throws, the
  // message names the path, and the folder stays where it is.
  fs::create_directories(file);
  try {
    PhotoCatalogue c(file);
    FAIL() << "opened a folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(file));
}

// The processes start together on a file none of them made yet, several times over: the race
// that matters is the one that creates the catalogue.
TEST_F(PhotoCatalogueTest, ProcessesCreatingWritingAndReadingAtOnceNeverSeeALockNorSetItAside) {
  constexpr int kProcesses = 4;
  constexpr int kFreshFiles = 20;
  for (int attempt = 0; attempt < kFreshFiles; ++attempt) {
    const std::string fresh = file + "." + std::to_string(attempt);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // The result becomes the child's exit status: 0 for success, 1 for an exception, 2 for missing
    // rows, 3 for a failed start.
    auto worker = [&](int who) {
      char start = 0;
      // Nothing is ever written to the pipe. The read returns 0 once every copy of the write end
      // is closed, which holds all workers back until the parent has forked the last one.
      if (::read(go[0], &start, 1) != 0) return 3;
      try {
        for (int round = 0; round < 10; ++round) {
          // Opened anew in each round, so opening and closing also overlap with the writes of the
          // other processes.
          PhotoCatalogue c(fresh);
          std::vector<CataloguePhoto> rows;
          for (uint64_t i = 0; i < 20; ++i) {
            // Each worker has its own range, 1000 to 1019 for the first and 2000 to 2019 for the
            // second, so no two write the same row. Later rounds update the same 20 rows.
            const uint64_t inode = static_cast<uint64_t>(who) * 1000 + i;
            rows.push_back(photo("P" + std::to_string(inode), "/lib/" + std::to_string(inode), inode, round));
          }
          c.apply(library, {rows, {}, {}});
          // Rows of other workers may be there already, so only a lower bound holds.
          if (c.facts(library).size() < 20) return 2;
          c.photos();
        }
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "worker %d: %s\n", who, e.what());
        return 1;
      }
    };
    pid_t children[kProcesses];
    for (int k = 0; k < kProcesses; ++k) {
      children[k] = ::fork();
      ASSERT_GE(children[k], 0);
      // The child must close its own copy of the write end, or its read would never see the end of
      // the pipe. It leaves through _exit, so it runs neither the rest of the test nor the
      // destructors of the fixture it shares with the parent.
      if (children[k] == 0) {
        ::close(go[1]);
        ::_exit(worker(k + 1));
      }
    }
    ::close(go[0]);
    ::close(go[1]);  // all start at once
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    PhotoCatalogue c(fresh);
    // Four workers with 20 rows each: 80, however often each row was rewritten.
    EXPECT_EQ(c.photos().size(), 20u * kProcesses);
  }
  // A set-aside file has ".broken-" in its name, so one look at the folder covers all attempts.
  for (const auto& entry : fs::directory_iterator(home.root()))
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
        << "a sound catalogue was set aside: " << entry.path();
}

}  // namespace
