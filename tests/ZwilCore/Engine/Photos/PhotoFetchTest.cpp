#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "Platform/PhotoCatalogue.h"
#include "ZwilCore/Engine/Photos/PhotoGrouping.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoReader.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/ImageFiles.h"
#include "support/ScanFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

// 2023-05-01 10:20:30 UTC.
constexpr double kBase = 1682936430000.0;

std::vector<PhotoAsset> fetchAll() {
  return PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt);
}

std::map<std::string, std::string> idsByName(const std::vector<PhotoAsset>& assets) {
  std::map<std::string, std::string> out;
  for (const PhotoAsset& a : assets) out[a.filename] = a.id;
  return out;
}

class PhotoFetchTest : public ::testing::Test {
 protected:
  PhotoHome photos;
};

TEST_F(PhotoFetchTest, EveryImageWithItsDateSizeRatingAndPrintsButNeverVideosOrHiddenOrLinks) {
  if (!canTag()) GTEST_SKIP() << "exiftool is not installed";
  writePhoto(photos.at("offset.jpg"), 1, 400, 300);
  writePhoto(photos.at("turned.jpg"), 2, 400, 300);
  writePhoto(photos.at("xmp.png"), 3);
  writePhoto(photos.at("sub/side.webp"), 4);
  writeSidecar(photos.at("sub/side.webp.xmp"), 5);
  writePhoto(photos.at("sub/short.jpg"), 5);
  writeSidecar(photos.at("sub/short.xmp"), 5);
  writePhoto(photos.at("plain.jpg"), 6);
  writeSidecar(photos.at("rejected.jpg.xmp"), -1);
  writePhoto(photos.at("rejected.jpg"), 7);
  writeFile(photos.at("clip.mp4"), std::string(4096, 'v'));
  writeFile(photos.at("notes.txt"), "not a photo");
  writePhoto(photos.at(".hidden/secret.jpg"), 8);
  writeFile(photos.at("broken.jpg"), "JFIF? no, just text");
  const std::string whole = readFile(writePhoto(photos.at("cut.jpg"), 9, 640, 480));
  writeFile(photos.at("cut.jpg"), whole.substr(0, whole.size() / 3));
  fs::create_symlink("..", photos.at("sub/loop"));
  fs::create_symlink(photos.at("plain.jpg"), photos.at("link.jpg"));
  tag({{photos.at("offset.jpg"),
        {"-DateTimeOriginal=2023:05:01 17:20:30", "-OffsetTimeOriginal=+07:00", "-XMP-xmp:Rating=5"}},
       {photos.at("turned.jpg"), {"-Orientation#=6", "-DateTimeOriginal=2023:05:01 10:20:31", "-OffsetTimeOriginal=Z"}},
       {photos.at("xmp.png"), {"-XMP-xmp:CreateDate=2023-05-01T10:20:32Z", "-XMP-xmp:Rating=4"}}});

  const std::vector<PhotoAsset> assets = fetchAll();
  std::map<std::string, PhotoAsset> got = byName(assets);
  std::vector<std::string> names;
  for (const auto& [name, asset] : got) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"broken.jpg", "cut.jpg", "offset.jpg", "plain.jpg",
                                              "rejected.jpg", "short.jpg", "side.webp", "turned.jpg",
                                              "xmp.png"}));

  const PhotoAsset& offset = got["offset.jpg"];
  EXPECT_EQ(offset.created, dateFromMillis(kBase));
  EXPECT_EQ(offset.width, 400);
  EXPECT_EQ(offset.height, 300);
  EXPECT_TRUE(offset.favorite);
  EXPECT_EQ(offset.bytes, static_cast<int64_t>(fs::file_size(photos.at("offset.jpg"))));
  ASSERT_TRUE(offset.chroma);
  EXPECT_EQ(offset.chroma->size(), 32u);
  EXPECT_TRUE(offset.dhash);
  EXPECT_EQ(offset.id.size(), 36u);
  EXPECT_EQ(offset.id, [&] { std::string u = offset.id; for (char& c : u) c = static_cast<char>(std::toupper(c)); return u; }());

  EXPECT_EQ(got["turned.jpg"].width, 300) << "a quarter turn swaps the sides";
  EXPECT_EQ(got["turned.jpg"].height, 400);
  EXPECT_EQ(got["turned.jpg"].created, dateFromMillis(kBase + 1000));
  EXPECT_FALSE(got["turned.jpg"].favorite);
  EXPECT_EQ(got["xmp.png"].created, dateFromMillis(kBase + 2000));
  EXPECT_FALSE(got["xmp.png"].favorite) << "four stars";
  EXPECT_TRUE(got["side.webp"].favorite) << "NAME.EXT.xmp sidecar";
  EXPECT_TRUE(got["short.jpg"].favorite) << "NAME.xmp sidecar";
  EXPECT_FALSE(got["rejected.jpg"].favorite);
  for (const char* unreadable : {"broken.jpg", "cut.jpg"}) {
    EXPECT_FALSE(got[unreadable].dhash) << unreadable;
    EXPECT_FALSE(got[unreadable].chroma) << unreadable;
    EXPECT_TRUE(got[unreadable].created) << unreadable;
  }
  // Oldest first: the three dated photos lead (the others carry today's file dates).
  ASSERT_GE(assets.size(), 3u);
  EXPECT_EQ(assets[0].filename, "offset.jpg");
  EXPECT_EQ(assets[1].filename, "turned.jpg");
  EXPECT_EQ(assets[2].filename, "xmp.png");
  for (size_t i = 1; i < assets.size(); ++i) EXPECT_LE(*assets[i - 1].created, *assets[i].created);
}

TEST_F(PhotoFetchTest, HeicIsReadWhenTheSystemCanWriteIt) {
  try {
    writePhoto(photos.at("phone.heic"), 3);
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no HEIC encoder here: " << e.what();
  }
  const auto got = byName(fetchAll());
  ASSERT_TRUE(got.contains("phone.heic"));
  EXPECT_TRUE(got.at("phone.heic").dhash);
  EXPECT_EQ(got.at("phone.heic").width, 320);
}

TEST_F(PhotoFetchTest, BoundsAreFromInclusiveToExclusive) {
  if (!canTag()) GTEST_SKIP() << "exiftool is not installed";
  std::vector<std::pair<std::string, std::vector<std::string>>> dates;
  for (int s = 0; s < 3; ++s) {
    const std::string path = writePhoto(photos.at("p" + std::to_string(s) + ".jpg"), s);
    dates.push_back({path, {"-DateTimeOriginal=2023:05:01 10:20:3" + std::to_string(s), "-OffsetTimeOriginal=Z"}});
  }
  tag(dates);
  const Date t = dateFromMillis(kBase + 1000);
  auto names = [](const std::vector<PhotoAsset>& a) {
    std::string out;
    for (const PhotoAsset& p : a) out += p.filename + " ";
    return out;
  };
  EXPECT_EQ(names(PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt)),
            "p0.jpg p1.jpg p2.jpg ");
  EXPECT_EQ(names(PhotoLibrary::fetch(ZwilStore::defaultBase(), t, std::nullopt)),
            "p1.jpg p2.jpg ");
  EXPECT_EQ(names(PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, t)), "p0.jpg ");
  int calls = 0;
  EXPECT_TRUE(PhotoLibrary::fetch(ZwilStore::defaultBase(), t, t, [&](int64_t, int64_t) {
                ++calls;
              }).empty());
  EXPECT_EQ(calls, 0) << "an empty range reports nothing";
}

TEST_F(PhotoFetchTest, AnUnchangedLibraryFetchesTheSameAsTheFetchThatBuiltTheCatalogue) {
  if (!canTag()) GTEST_SKIP() << "exiftool is not installed";
  // One date for all but one, so the path decides, byte by byte (upper case, folders and
  // non-ASCII names included); an older photo comes first whatever its name.
  std::vector<std::pair<std::string, std::vector<std::string>>> dates;
  int seed = 0;
  for (const char* name : {"b.jpg", "B.jpg", "a/z.jpg", "a.jpg", "\xc3\xa9t\xc3\xa9.jpg", "Z.jpg"})
    dates.push_back({writePhoto(photos.at(name), ++seed), {"-DateTimeOriginal=2023:05:01 10:20:30", "-OffsetTimeOriginal=Z"}});
  dates.push_back({writePhoto(photos.at("zz-older.jpg"), ++seed), {"-DateTimeOriginal=2023:05:01 10:20:29", "-OffsetTimeOriginal=Z"}});
  tag(dates);

  const std::vector<PhotoAsset> built = fetchAll();
  std::string order;
  for (const PhotoAsset& a : built) order += a.filename + " ";
  EXPECT_EQ(order, "zz-older.jpg B.jpg Z.jpg a.jpg z.jpg b.jpg \xc3\xa9t\xc3\xa9.jpg ");
  EXPECT_EQ(fetchAll(), built) << "unchanged";

  // A change is written, and the fetch after it reads the catalogue again.
  fs::rename(photos.at("b.jpg"), photos.at("a/b2.jpg"));
  const std::vector<PhotoAsset> moved = fetchAll();
  ASSERT_EQ(moved.size(), built.size());
  order.clear();
  for (const PhotoAsset& a : moved) order += a.filename + " ";
  EXPECT_EQ(order, "zz-older.jpg B.jpg Z.jpg a.jpg b2.jpg z.jpg \xc3\xa9t\xc3\xa9.jpg ");
  EXPECT_EQ(fetchAll(), moved) << "unchanged after the move";
}

TEST_F(PhotoFetchTest, ProgressAfterEvery200thPhotoAndCancellationFirst) {
  for (int i = 0; i < 450; ++i) writePhoto(photos.at("many/" + std::to_string(i) + ".png"), i, 12, 8);
  std::vector<std::pair<int64_t, int64_t>> calls;
  const auto assets =
      PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt,
                          [&](int64_t i, int64_t total) { calls.emplace_back(i, total); });
  EXPECT_EQ(assets.size(), 450u);
  EXPECT_EQ(calls, (std::vector<std::pair<int64_t, int64_t>>{{0, 450}, {200, 450}, {400, 450}}));

  fs::remove(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()));
  try {
    PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt, {},
                        [] { return true; });
    FAIL() << "not cancelled";
  } catch (const ZwilError& e) {
    EXPECT_STREQ(e.what(), "Scan cancelled.");
  }
  // Stopped before the first photo: nothing was read.
  platform::PhotoCatalogue catalogue(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()));
  EXPECT_TRUE(catalogue.photos().empty());
}

TEST_F(PhotoFetchTest, IdentifiersSurviveRenamesAndARebuiltCatalogue) {
  writePhoto(photos.at("a.jpg"), 1);
  writePhoto(photos.at("b.png"), 2);
  writePhoto(photos.at("c.webp"), 3);
  const auto first = idsByName(fetchAll());
  ASSERT_EQ(first.size(), 3u);

  fs::create_directories(photos.at("moved"));
  fs::rename(photos.at("a.jpg"), photos.at("moved/renamed.jpg"));
  auto after = idsByName(fetchAll());
  EXPECT_EQ(after["renamed.jpg"], first.at("a.jpg"));
  EXPECT_FALSE(after.contains("a.jpg"));

  fs::remove(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()));
  EXPECT_EQ(idsByName(fetchAll()), after) << "deleted catalogue";

  writeFile(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()),
            "this is not a database, and must not be lost");
  EXPECT_EQ(idsByName(fetchAll()), after) << "foreign catalogue";
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(
           fs::path(PhotoLibrary::catalogueFile(ZwilStore::defaultBase())).parent_path()))
    keptAside = keptAside || readFile(e.path()) == "this is not a database, and must not be lost";
  EXPECT_TRUE(keptAside);

  // Rewritten in place (same inode): read again, same identifier, new print.
  const auto before = byName(fetchAll()).at("b.png");
  writeFile(photos.at("b.png"), readFile(writePhoto(photos.at("tmp/other.png"), 77)));
  fs::remove_all(photos.at("tmp"));
  const auto changed = byName(fetchAll()).at("b.png");
  EXPECT_EQ(changed.id, before.id);
  EXPECT_NE(changed.dhash, before.dhash);

  // Replaced by a new file (a new inode, as a save through a temporary file makes): a new
  // identifier.
  writePhoto(photos.at("tmp/c.webp"), 3);
  fs::rename(photos.at("tmp/c.webp"), photos.at("c.webp"));
  EXPECT_NE(idsByName(fetchAll())["c.webp"], first.at("c.webp"));
}

// A photo rewritten in place with another picture of its size and its time put back (an editor
// that keeps times, `cp -p`) is read again: its inode change time tells. Kept as it was, a new
// find would group the new picture by the old one's print.
TEST_F(PhotoFetchTest, APhotoRewrittenAtItsSizeWithItsTimePutBackIsReadAgain) {
  writePhoto(photos.at("a.ppm"), 1);
  const std::string other = readFile(writePhoto(photos.at("tmp/b.ppm"), 2));
  fs::remove_all(photos.at("tmp"));
  ASSERT_EQ(other.size(), fs::file_size(photos.at("a.ppm")));
  const PhotoAsset before = byName(fetchAll()).at("a.ppm");
  rewriteKeepingTime(photos.at("a.ppm"), other);
  const PhotoAsset after = byName(fetchAll()).at("a.ppm");
  EXPECT_EQ(after.id, before.id);
  EXPECT_NE(after.dhash, before.dhash);
  ASSERT_TRUE(before.file && after.file);
  EXPECT_EQ(after.file->exactTimes.modifiedNs, before.file->exactTimes.modifiedNs);
  EXPECT_NE(after.file->exactTimes.changedNs, before.file->exactTimes.changedNs);
}

// The fetch records a photo's file only while it is still the file its catalogue row was read
// from: a photo changed during a long fetch, after the refresh, is recorded as no file, so no
// deletion can take its new content for the picture the scan showed.
TEST_F(PhotoFetchTest, APhotoChangedDuringTheFetchIsRecordedAsNoFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
  };
  const Case cases[] = {
      {"replaced by a copy with its time",
       [](const std::string& path) {
         const std::string copy = path + ".new";
         fs::copy_file(path, copy);
         struct stat st {};
         ::lstat(path.c_str(), &st);
         const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
         ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
         fs::rename(copy, path);
       }},
      {"grown", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) + 1); }},
      {"touched",
       [](const std::string& path) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'000, 0}};
         ::utimensat(AT_FDCWD, path.c_str(), times, 0);
       }},
      {"rewritten with its time put back",
       [](const std::string& path) {
         std::string bytes = readFile(path);
         bytes.back() = static_cast<char>(bytes.back() ^ 1);
         rewriteKeepingTime(path, bytes);
       }},
  };
  // The first photo written is the first fetched (birth time, then path): the changes come after.
  writePhoto(photos.at("0.ppm"), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    writePhoto(photos.at("c" + std::to_string(i) + ".ppm"), static_cast<int>(i) + 2);
  const std::vector<PhotoAsset> assets = PhotoLibrary::fetch(
      ZwilStore::defaultBase(), std::nullopt, std::nullopt, [&](int64_t at, int64_t) {
        if (at != 0) return;
        for (std::size_t i = 0; i < std::size(cases); ++i)
          cases[i].change(photos.at("c" + std::to_string(i) + ".ppm"));
      });
  ASSERT_EQ(assets.size(), std::size(cases) + 1);
  ASSERT_EQ(assets[0].filename, "0.ppm");
  EXPECT_TRUE(assets[0].file);
  const auto got = byName(assets);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_FALSE(got.at("c" + std::to_string(i) + ".ppm").file) << cases[i].name;
}

// A photo read while the image or the metadata module could not be loaded is stored marked, with
// what could be read (no print, the file's dates, no rating); once the module loads, the next
// fetch reads it again. A row without a mark is trusted as it stands.
TEST_F(PhotoFetchTest, APhotoReadWithoutAModuleIsReadAgainOnceItLoads) {
  writePhoto(photos.at("a.ppm"), 1);
  writeSidecar(photos.at("a.ppm.xmp"), 5);
  writePhoto(photos.at("b.ppm"), 2);
  writePhoto(photos.at("c.ppm"), 3);
  const auto read = byName(fetchAll());
  ASSERT_TRUE(read.at("a.ppm").favorite && read.at("a.ppm").dhash && read.at("b.ppm").dhash);

  // As a program without the modules would have stored them.
  const std::string library = PhotoLibrary::libraryFolder();
  {
    platform::PhotoCatalogue catalogue(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()));
    std::vector<platform::CataloguePhoto> rows = catalogue.facts(library);
    for (platform::CataloguePhoto& row : rows) {
      if (row.filename == "a.ppm") {
        row.readWithoutMetadata = true;
        row.favorite = false;
      } else if (row.filename == "b.ppm") {
        row.readWithoutImages = true;
        row.dhash.reset();
        row.grid.reset();
        row.width = row.height = 0;
      } else {
        row.width = 1;  // no mark: nothing says the row is wrong
      }
    }
    catalogue.apply(library, {rows, {}, {}});
  }
  const auto again = byName(fetchAll());
  EXPECT_TRUE(again.at("a.ppm").favorite);
  EXPECT_EQ(again.at("b.ppm").dhash, read.at("b.ppm").dhash);
  EXPECT_EQ(again.at("b.ppm").width, read.at("b.ppm").width);
  EXPECT_EQ(again.at("c.ppm").width, 1);
  platform::PhotoCatalogue catalogue(PhotoLibrary::catalogueFile(ZwilStore::defaultBase()));
  for (const platform::CataloguePhoto& row : catalogue.facts(library))
    EXPECT_FALSE(row.readWithoutImages || row.readWithoutMetadata) << row.filename;
}

TEST_F(PhotoFetchTest, ASidecarChangeIsSeenWithoutTouchingThePhoto) {
  writePhoto(photos.at("a.jpg"), 1);
  EXPECT_FALSE(byName(fetchAll()).at("a.jpg").favorite);
  writeSidecar(photos.at("a.jpg.xmp"), 5);
  EXPECT_TRUE(byName(fetchAll()).at("a.jpg").favorite);
}

TEST_F(PhotoFetchTest, StrangeNamesAndUnreadableFoldersNeverStopTheFetch) {
  writePhoto(photos.at("caf\xc3\xa9.jpg"), 1);         // composed
  writePhoto(photos.at("cafe\xcc\x81.jpg"), 2);        // decomposed twin
  writePhoto(photos.at("bad\xff.jpg"), 3);             // not UTF-8: cannot be named in a scan
  writePhoto(photos.at("locked/inside.jpg"), 4);
  writePhoto(photos.at("open.jpg"), 5);
  // The photos are the user's before the catalogue reads them: a new owner is a change, which
  // the child below would read again, and its picture reader must not start after a fork.
  handOver(photos.library.string());
  std::set<std::string> ids;
  std::multiset<std::string> names;
  for (const PhotoAsset& a : fetchAll()) {
    ids.insert(a.id);
    names.insert(a.filename);
  }
  EXPECT_EQ(ids.size(), 4u) << "the twins are two photos";
  EXPECT_EQ(names, (std::multiset<std::string>{"caf\xc3\xa9.jpg", "cafe\xcc\x81.jpg", "inside.jpg", "open.jpg"}));

  // A folder the user cannot open: its photos leave the catalogue, the rest is fetched. (The
  // catalogue already holds every print, so the child reads no picture.)
  handOver(photos.home.root().string());
  const std::string result = runAsUnprivileged([&]() -> std::string {
    fs::permissions(photos.at("locked"), fs::perms::none);
    std::multiset<std::string> seen;
    for (const PhotoAsset& a : fetchAll()) seen.insert(a.filename);
    if (seen.size() != 3 || seen.contains("inside.jpg")) return "got " + std::to_string(seen.size()) + " photos";
    return "";
  });
  EXPECT_EQ(result, "");
}

TEST_F(PhotoFetchTest, ALibraryThatIsMissingOrAFileIsAClearError) {
  fs::remove_all(photos.library);
  try {
    fetchAll();
    FAIL();
  } catch (const ZwilError& e) {
    // It says which folder is the library and what sets it.
    EXPECT_EQ(
        std::string(e.what()),
        "Photo library not found: " + photos.library.string() +
            " (the Pictures folder: XDG_PICTURES_DIR in ~/.config/user-dirs.dirs, else ~/Pictures; "
            "ZWILBRUMO_PHOTOS_LIBRARY names another folder).");
  }
  writeFile(photos.library, "a file");
  try {
    fetchAll();
    FAIL();
  } catch (const ZwilError& e) {
    EXPECT_EQ(std::string(e.what()), photos.library.string() + " is a file, not a folder.");
  }
  EXPECT_EQ(readFile(photos.library), "a file");
}

TEST_F(PhotoFetchTest, AFileGoneBeforeItIsReadGivesNoRowAndAnUnreadableOneARowWithoutThumbnail) {
  FileEntry gone;
  gone.path = photos.at("gone.jpg");
  EXPECT_FALSE(PhotoReader::read(gone, "ID", {}));
  FileEntry junk;
  junk.path = photos.at("junk.png");
  writeFile(junk.path, "not a png");
  const auto row = PhotoReader::read(junk, "ID", {});
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->thumb.empty());
  EXPECT_EQ(row->filename, "junk.png");
}

TEST_F(PhotoFetchTest, TheSamePictureTwiceIsExactAndAResizedCopyIsSimilar) {
  if (!canTag()) GTEST_SKIP() << "exiftool is not installed";
  writePhoto(photos.at("2023/IMG_1.jpg"), 42, 640, 480);
  fs::create_directories(photos.at("import"));
  fs::copy_file(photos.at("2023/IMG_1.jpg"), photos.at("import/IMG_1.jpg"));
  writePhoto(photos.at("2023/IMG_2.jpg"), 43, 640, 480);
  writePhoto(photos.at("small/IMG_2 small.jpg"), 43, 320, 240);
  writePhoto(photos.at("2023/other.jpg"), 44, 640, 480);
  tag({{photos.at("2023/IMG_1.jpg"), {"-DateTimeOriginal=2023:05:01 10:00:00"}},
       {photos.at("import/IMG_1.jpg"), {"-DateTimeOriginal=2023:05:01 10:00:00"}}});
  const auto groups = PhotoGrouping::group(fetchAll(), true, 5);
  ASSERT_EQ(groups.size(), 2u);
  std::map<DupGroup::Kind, const PhotoGroup*> byKind;
  for (const PhotoGroup& g : groups) byKind[g.kind] = &g;
  ASSERT_TRUE(byKind.contains(DupGroup::Kind::exact));
  ASSERT_TRUE(byKind.contains(DupGroup::Kind::similar));
  EXPECT_EQ(byKind[DupGroup::Kind::exact]->keeper.filename, "IMG_1.jpg");
  EXPECT_EQ(byKind[DupGroup::Kind::similar]->keeper.filename, "IMG_2.jpg");
  EXPECT_EQ(byKind[DupGroup::Kind::similar]->others.at(0).filename, "IMG_2 small.jpg");
}

TEST_F(PhotoFetchTest, TwoProcessesFetchingAtOnceBothSucceedWithTheSameIdentifiers) {
  for (int i = 0; i < 60; ++i) writePhoto(photos.at("p/" + std::to_string(i) + ".jpg"), i, 160, 120);
  // Read once here: a forked child must not start decoding pictures (the image library's
  // threads do not survive a fork), so the children find every print in the catalogue and
  // still both write to it on every fetch.
  fetchAll();
  int pipes[2][2];
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(::pipe(pipes[k]), 0);
    children[k] = ::fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      std::string out;
      int code = 0;
      try {
        for (int round = 0; round < 3; ++round) {
          out.clear();
          for (const auto& [name, id] : idsByName(fetchAll())) out += name + "=" + id + "\n";
        }
      } catch (const std::exception& e) {
        out = std::string("error: ") + e.what();
        code = 1;
      }
      (void)!::write(pipes[k][1], out.data(), out.size());
      ::_exit(code);
    }
    ::close(pipes[k][1]);
  }
  std::string outputs[2];
  for (int k = 0; k < 2; ++k) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipes[k][0], buffer, sizeof buffer)) > 0) outputs[k].append(buffer, static_cast<size_t>(n));
    ::close(pipes[k][0]);
    int status = 0;
    ::waitpid(children[k], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << outputs[k];
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(std::count(outputs[0].begin(), outputs[0].end(), '\n'), 60);
}

}  // namespace
