/*
 * Checks the saved form of photo scans: encoding to JSON, writing to the store's folder, reading
 * back by id or as the latest, and refusing broken input. Fixed records come from asset() and
 * scan(), random ones from ScanGenerator. The fixture gives each of its tests a temporary home and
 * a store, so files saved by one test do not decide what another loads as the latest. The last
 * test needs no disk and checks the sums and limits of the records themselves.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../Store/CodecChecks.h"
#include "ZwilCore/Engine/Photos/PhotoCodec.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::TempHome;

// The values are picked to expose lossy storage: a date with half a millisecond, a hash with its
// highest and lowest bits set, and grid values at the bottom of the 16-bit range.
PhotoAsset asset(const std::string& id, std::optional<int64_t> bytes) {
  PhotoAsset a;
  a.id = id;
  a.filename = id + ".jpg";
  a.created = dateFromMillis(1.7e12 + 0.5);
  a.width = 4032;
  a.height = 3024;
  a.bytes = bytes;
  a.dhash = 0x8000000000000001ull;
  a.chroma = std::vector<int16_t>(32, -32768);
  return a;
}

// The tests at the end count on these sizes. The first group can free 7 bytes plus an unknown
// size, the second 5, which makes 12 bytes over three duplicates. The ids and dates passed in
// decide the file name and which scan is the latest.
PhotoScanResult scan(const std::string& id, double createdMillis, std::optional<int64_t> rules) {
  PhotoScanResult r;
  r.id = id;
  r.created = dateFromMillis(createdMillis);
  r.scope = "all photos";
  r.scanned = 12;
  PhotoAsset keeper = asset("K", 10);
  // The file it saw, with numbers no double holds exactly; a time before 1970.
  keeper.file = PhotoFile{"/home/u/Pictures/K.jpg",
                          (uint64_t{1} << 63) + 3,
                          std::numeric_limits<uint64_t>::max(),
                          10,
                          {-1'500'000'000'123'456'789, 1'765'000'000'123'456'789}};
  r.groups = {
      PhotoGroup{1, DupGroup::Kind::exact, keeper, {asset("O1", 7), asset("O2", std::nullopt)}},
      PhotoGroup{2, DupGroup::Kind::similar, asset("L", 1), {asset("O3", 5)}}};
  r.rules = rules;
  return r;
}

class PhotoStoreTest : public ::testing::Test {
 protected:
  // Declared before the store, so the temporary home is in place when the default base is worked
  // out, and it is still there when the store is destroyed.
  TempHome home;
  ZwilStore store{ZwilStore::defaultBase()};
};

TEST_F(PhotoStoreTest, AScanSurvivesSaveAndLoadWithTheFullHashRange) {
  // The middle value, 9007199254740993, is the first whole number that a double cannot hold; the
  // last needs all 64 bits.
  for (uint64_t hash : {uint64_t{0}, (uint64_t{1} << 53) + 1, std::numeric_limits<uint64_t>::max()}) {
    PhotoScanResult r = scan("photos-a", 1.7e12, PhotoScanResult::currentRules);
    r.groups[0].keeper.dhash = hash;
    store.savePhotos(r);
    EXPECT_EQ(store.loadPhotos("photos-a"), r) << hash;
    // Looks at the digits in the file as well, since a matching load alone would not show how the
    // hash is written.
    const std::string text = testing_support::readFile(store.photoScansFolder() / "photos-a.json");
    EXPECT_NE(text.find("\"dhash\":" + std::to_string(hash)), std::string::npos) << text;
  }
}

TEST_F(PhotoStoreTest, AbsentFieldsAreLeftOutAndAnEmptyGridIsKept) {
  // Only the id and name are set, so the optional fields stay empty and their keys must be missing
  // from the JSON, not written as null.
  PhotoAsset bare;
  bare.id = "X";
  bare.filename = "photo";
  const nlohmann::json j = codec::encode(bare);
  for (const char* key : {"created", "bytes", "dhash", "chroma", "file"})
    EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_EQ(codec::decodePhotoAsset(j), bare);

  // An empty grid and a missing grid are different records. If the encoder dropped empty lists,
  // the two would load as the same photo.
  PhotoAsset empty = bare;
  empty.chroma = std::vector<int16_t>{};
  EXPECT_EQ(codec::dump(codec::encode(empty)).find("\"chroma\":[]") != std::string::npos, true);
  EXPECT_EQ(codec::decodePhotoAsset(codec::encode(empty)), empty);
  EXPECT_NE(codec::decodePhotoAsset(codec::encode(empty)), bare);
}

TEST_F(PhotoStoreTest, FilesThatBreakTheFormatDoNotDecode) {
  const std::string good =
      R"({"id":"photos-x","created":1,"scope":"s","scanned":1,"groups":[{"id":1,"kind":"exact",)"
      R"("keeper":{"id":"a","filename":"a","width":1,"height":1,"favorite":false,"dhash":5},"others":[]}]})";
  // The unchanged text has to decode first. Otherwise the refusals below could come from a mistake
  // in the sample and not from the change each case makes.
  EXPECT_NO_THROW(codec::readPhotoScanRecord(good));
  struct Case {
    const char* name;
    std::string from;
    std::string to;
  } cases[] = {
      {"kind unknown", "\"exact\"", "\"same\""},
      {"missing scope", "\"scope\":\"s\",", ""},
      {"missing favorite", "\"favorite\":false,", ""},
      {"hash as a double", "\"dhash\":5", "\"dhash\":5.0"},
      {"hash negative", "\"dhash\":5", "\"dhash\":-5"},
      {"hash beyond 64 bits", "\"dhash\":5", "\"dhash\":18446744073709551616"},
      {"chroma out of range", "\"dhash\":5", "\"dhash\":5,\"chroma\":[32768]"},
      {"chroma not integers", "\"dhash\":5", "\"dhash\":5,\"chroma\":[1.5]"},
      {"width text", "\"width\":1", "\"width\":\"1\""},
      {"groups not a list", "\"groups\":[", "\"groups\":{\"a\":["},
      {"file without its change time", "\"dhash\":5",
       "\"dhash\":5,\"file\":{\"path\":\"/p/a\",\"device\":1,\"inode\":2,\"size\":3,"
       "\"modified_ns\":4}"},
      {"file inode negative", "\"dhash\":5",
       "\"dhash\":5,\"file\":{\"path\":\"/p/a\",\"device\":1,\"inode\":-2,\"size\":3,"
       "\"modified_ns\":4,\"changed_ns\":5}"},
  };
  // Each case replaces the first match of one fragment in a fresh copy of the good text, so it
  // breaks a single rule. The check on the position stops a case from passing over unchanged text
  // after someone edits the sample.
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    // Turning the list into an object opens one more brace. Closing it keeps the text valid JSON,
    // so the refusal is about the type and not the syntax.
    if (std::string(c.name) == "groups not a list") text.insert(text.size() - 1, "}");
    EXPECT_THROW(codec::readPhotoScanRecord(text), CodecError) << c.name;
  }
  std::string unknownKeys = good;
  // Position 1 is just after the opening brace, so the extra key becomes the first member of the
  // record.
  unknownKeys.insert(1, "\"extra\":[1,2],");
  EXPECT_NO_THROW(codec::readPhotoScanRecord(unknownKeys));
}

TEST(PhotoCodec, SizesAndGridValuesReadWholeNumbersAlike) {
  // As the scan's numbers are read; only the hash keeps to integer digits, since a double
  // cannot hold all its bits.
  for (const auto& c : testing_support::integerSpellings()) {
    // Tries the same spelling as the width and as the only grid value. In the grid round the width
    // is a plain 1, so the spelling under test is the one thing that can fail.
    for (const bool inGrid : {false, true}) {
      const std::string spelling = c.spelling;
      const std::string fields =
          inGrid ? R"("width":1,"chroma":[)" + spelling + "]" : R"("width":)" + spelling;
      const std::string text =
          R"({"id":"photos-x","created":1,"scope":"s","scanned":1,"groups":[{"id":1,"kind":"exact",)"
          R"("keeper":{"id":"a","filename":"a","height":1,"favorite":false,)" +
          fields + R"(},"others":[]}]})";
      const std::string name = (inGrid ? "chroma " : "width ") + spelling;
      // Stays empty when the codec refuses the text. Any other kind of exception is not caught
      // here and fails the test.
      std::optional<PhotoScanResult> read;
      try {
        read = codec::readPhotoScanRecord(text);
      } catch (const CodecError&) {
      }
      // Accepting a spelling that has no whole value is as much a failure as refusing one that
      // has.
      ASSERT_EQ(read.has_value(), c.value.has_value()) << name;
      if (!read) continue;
      const PhotoAsset& a = read->groups.at(0).keeper;
      EXPECT_EQ(inGrid ? int64_t{a.chroma.value().at(0)} : a.width, *c.value) << name;
    }
  }
}

// Scans with every optional present or not, texts that need escapes, dates of each spelling
// and numbers at their limits.
class ScanGenerator {
 public:
  // The same seed gives the same run of scans, because all random choices draw on this one
  // generator in order. Adding a draw anywhere changes everything generated after it.
  explicit ScanGenerator(unsigned seed) : rng_(seed) {}

  // Makes up to three groups, each with at most maxOthers others, so the caller controls how long
  // the saved text can get.
  PhotoScanResult scan(int maxOthers) {
    PhotoScanResult r;
    r.id = "photos-" + std::to_string(++count_);  // a file name: the texts go elsewhere
    r.created = date();
    r.scope = text();
    r.scanned = pick(0, 1) ? pick(0, 100000) : std::numeric_limits<int64_t>::max();
    for (int g = pick(0, 3); g > 0; --g) {
      PhotoGroup group;
      group.id = pick(0, 1) ? pick(1, 1000) : std::numeric_limits<int64_t>::min();
      group.kind = pick(0, 1) ? DupGroup::Kind::exact : DupGroup::Kind::similar;
      group.keeper = asset();
      for (int o = pick(0, maxOthers); o > 0; --o) group.others.push_back(asset());
      r.groups.push_back(std::move(group));
    }
    // Half of the scans carry no rules at all; the rest split between the current number and a
    // negative one.
    if (pick(0, 1)) r.rules = pick(0, 1) ? PhotoScanResult::currentRules : -7;
    return r;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Joins up to five pieces, possibly none. The pieces are valid UTF-8 of one to four bytes per
  // character, together with quotes, backslashes and control characters, so the text can always be
  // encoded while exercising the escapes.
  std::string text() {
    static const char* const pieces[] = {"IMG_0001.jpg",
                                         "\xc3\xa9",
                                         "e\xcc\x81",
                                         "\"",
                                         "\\",
                                         "/",
                                         "\x01",
                                         "\x1f",
                                         "\x7f",
                                         "\n\t\b\f\r",
                                         " ",
                                         "\xe6\x97\xa5",
                                         "\xf0\x9f\x98\x80",
                                         "\xe2\x80\xa8"};
    std::string s;
    for (int i = pick(0, 5); i > 0; --i)
      s += pieces[pick(0, static_cast<int>(std::size(pieces)) - 1)];
    return s;
  }

  // Covers whole milliseconds, eighths that a double holds exactly, thirds that it cannot, huge
  // values, and dates that are infinite or not a number. The test that uses them compares texts
  // and not loaded records.
  Date date() {
    switch (pick(0, 7)) {
      case 0: return kDistantPast;
      case 1: return dateFromMillis(1.7e12 + pick(0, 1000000));
      case 2: return dateFromMillis(1.7e12 + pick(0, 1000) / 8.0);
      case 3: return dateFromMillis(-pick(0, 100000) / 3.0);
      case 4: return dateFromMillis(pick(0, 1) ? 1e20 : 1797543363683.65625);  // a halfway spelling
      case 5: return dateFromMillis(std::nan(""));
      case 6: return dateFromMillis(1.7e12 + pick(0, 999'999'999) / 1e6);  // from nanoseconds
      default: return dateFromMillis(-std::numeric_limits<double>::infinity());
    }
  }

  PhotoAsset asset() {
    PhotoAsset a;
    a.id = text();
    a.filename = text();
    // A draw from 0 to 3 is zero one time in four, so the field is present in about three records
    // out of four. The other optional fields below are chosen in the same way.
    if (pick(0, 3)) a.created = date();
    a.width = pick(0, 1) ? pick(0, 9000) : std::numeric_limits<int64_t>::min();
    a.height = pick(0, 9000);
    if (pick(0, 3)) a.bytes = pick(0, 1) ? pick(0, 1 << 30) : std::numeric_limits<int64_t>::max();
    a.favorite = pick(0, 1);
    if (pick(0, 3))
      a.dhash = pick(0, 1) ? std::uniform_int_distribution<uint64_t>()(rng_)
                           : std::numeric_limits<uint64_t>::max();
    if (pick(0, 3)) {
      // Half of the grids have 32 values and the others 0 to 3, so the empty list turns up as
      // well.
      std::vector<int16_t> grid(static_cast<size_t>(pick(0, 1) ? 32 : pick(0, 3)));
      for (int16_t& v : grid) v = static_cast<int16_t>(pick(-32768, 32767));
      a.chroma = std::move(grid);
    }
    if (pick(0, 2))
      a.file = PhotoFile{"/home/u/Pictures/" + text(),
                         std::uniform_int_distribution<uint64_t>()(rng_),
                         pick(0, 1) ? std::numeric_limits<uint64_t>::max() : uint64_t{0},
                         pick(0, 1 << 30),
                         {-1'500'000'000'123'456'789 - pick(0, 1000),
                          std::numeric_limits<int64_t>::max() - pick(0, 1000)}};
    return a;
  }

  std::mt19937 rng_;
  int count_ = 0;
};

// Compares three routes to the same text: the dump of the encoded document, the direct
// photoScanRecord, and the file that the store writes. A change to the format has to reach both
// writers or this test fails.
TEST_F(PhotoStoreTest, TheSavedTextIsTheDocumentsDumpByteForByte) {
  ScanGenerator gen(20261218);
  for (int i = 0; i < 300; ++i) {
    // Now and then a scan long enough to be written in several stretches.
    const PhotoScanResult r = gen.scan(i % 50 == 0 ? 3000 : 3);
    const std::string want = codec::dump(codec::encode(r));
    ASSERT_EQ(codec::photoScanRecord(r), want) << i;
    store.savePhotos(r);
    const fs::path file = store.photoScansFolder() / (r.id + ".json");
    ASSERT_EQ(testing_support::readFile(file), want) << i;
    // Each scan has its own file name, so without this the folder would grow to 300 files.
    fs::remove(file);
  }
}

TEST_F(PhotoStoreTest, AScanThatCannotBeWrittenAsUtf8LeavesNoFile) {
  PhotoScanResult r = scan("photos-bad", 1000, 2);
  // The byte 0xFF occurs nowhere in valid UTF-8. It sits in the last group, so the failure comes
  // after much of the scan has already been encoded.
  r.groups[1].others[0].filename = "bad\xff.jpg";
  EXPECT_THROW(codec::dump(codec::encode(r)), CodecError);
  try {
    store.savePhotos(r);
    FAIL() << "saved";
  } catch (const ZwilError& e) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the codec's own words after it free.
    EXPECT_EQ(std::string(e.what()).rfind("Could not encode the photo scan photos-bad: ", 0), 0u)
        << e.what();
  }
  // Not having made the folder is fine, but a folder with anything in it is not, and that includes
  // a partly written or temporary file.
  EXPECT_TRUE(!fs::exists(store.photoScansFolder()) || fs::is_empty(store.photoScansFolder()));
}

TEST_F(PhotoStoreTest, OldRulesAreReadOnlyByTheAnyRulesLoad) {
  // A scan with an older rules number and one with none at all must be treated alike.
  for (std::optional<int64_t> rules : {std::optional<int64_t>{1}, std::optional<int64_t>{}}) {
    // Clears the scan of the round before, so that "latest" can only mean the one saved next.
    fs::remove_all(store.photoScansFolder());
    const PhotoScanResult old = scan("photos-old", 5000, rules);
    store.savePhotos(old);
    EXPECT_EQ(store.loadPhotosAnyRules("photos-old"), old);
    EXPECT_EQ(store.loadPhotosAnyRules("latest"), old);
    EXPECT_FALSE(store.loadPhotos("photos-old"));
    EXPECT_FALSE(store.loadPhotos("latest"));
  }
}

TEST_F(PhotoStoreTest, LatestIsTheGreatestCreatedWhateverTheFileIsCalled) {
  EXPECT_FALSE(store.loadPhotosAnyRules("latest")) << "no folder yet";
  fs::create_directories(store.photoScansFolder());
  EXPECT_FALSE(store.loadPhotosAnyRules("latest")) << "empty folder";

  store.savePhotos(scan("photos-1", 1000, 2));
  // Saved between the other two, so neither the first nor the last file written is the right
  // answer.
  store.savePhotos(scan("photos-3", 3000, 1));  // the newest has old rules
  store.savePhotos(scan("photos-2", 2000, 2));
  testing_support::writeFile(store.photoScansFolder() / ".DS_Store", "\0\0\0\1Bud1");
  // Stray files and the folder below must be passed over without an error while the latest scan is
  // searched for.
  testing_support::writeFile(store.photoScansFolder() / ".directory", "[Dolphin]\nSortRole=date\n");
  fs::create_directories(store.photoScansFolder() / "sub");

  EXPECT_EQ(store.loadPhotosAnyRules("latest")->id, "photos-3");
  EXPECT_FALSE(store.loadPhotos("latest")) << "only the single latest scan is looked at";

  // The renamed file has lost its extension too. The search for the latest goes by what a file
  // holds, so it still finds the scan, whereas a load by id looks for a file of that name.
  fs::rename(store.photoScansFolder() / "photos-3.json", store.photoScansFolder() / "renamed");
  EXPECT_EQ(store.loadPhotosAnyRules("latest")->id, "photos-3");
  EXPECT_FALSE(store.loadPhotosAnyRules("photos-3")) << "found by its file name only";
  // An id that contains path steps finds nothing, even though a scan called photos-1 has been
  // saved.
  EXPECT_FALSE(store.loadPhotosAnyRules("../scans/photos-1"));
}

TEST_F(PhotoStoreTest, AFileTooBigToBeAScanIsSkippedUnread) {
  store.savePhotos(scan("photos-1", 1000, 2));
  const fs::path huge = store.photoScansFolder() / "huge.json";  // sparse: no disk, no memory
  const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // Sets the length to 100 GiB without writing data, so a store that tried to read the whole file
  // would be noticed at once.
  ASSERT_EQ(::ftruncate(fd, off_t{100} << 30), 0);
  ::close(fd);
  // The oversized file must not spoil the search for the others, and asking for it by name gives
  // nothing instead of an error.
  EXPECT_EQ(store.loadPhotosAnyRules("latest")->id, "photos-1");
  EXPECT_FALSE(store.loadPhotosAnyRules("huge"));
}

TEST_F(PhotoStoreTest, TiesGoToTheFirstListedAndSavingReplaces) {
  store.savePhotos(scan("photos-a", 1000, 2));
  store.savePhotos(scan("photos-b", 1000, 2));
  std::string first;
  // The order of a directory listing depends on the file system, so the expected winner is read
  // from the folder itself and not assumed to be photos-a.
  for (const auto& e : fs::directory_iterator(store.photoScansFolder())) {
    first = e.path().stem().string();
    break;
  }
  EXPECT_EQ(store.loadPhotosAnyRules("latest")->id, first);

  // Reuses an id that is already saved, with another count, so the load shows whether the old file
  // was replaced.
  PhotoScanResult again = scan("photos-a", 9000, 2);
  again.scanned = 99;
  store.savePhotos(again);
  EXPECT_EQ(store.loadPhotos("photos-a")->scanned, 99);
  // The id becomes a file name, so one with a slash is refused when saving.
  EXPECT_THROW(store.savePhotos(scan("a/b", 1, 2)), ZwilError);
}

TEST(PhotoRecords, ReclaimAndDuplicateCountsSpanBothKindsAndUnknownSizesCountZero) {
  const PhotoScanResult r = scan("photos-x", 1, 2);
  // The keeper's 10 bytes are not counted, since that file stays, and the other of unknown size
  // adds 0 to the 7.
  EXPECT_EQ(r.groups[0].reclaimBytes(), 7);
  EXPECT_EQ(r.reclaimBytes(), 12);
  EXPECT_EQ(r.duplicateCount(), 3);
  PhotoGroup unknown{1, DupGroup::Kind::exact, asset("K", 1), {asset("A", std::nullopt), asset("B", std::nullopt)}};
  EXPECT_EQ(unknown.reclaimBytes(), 0);
  // The largest 64-bit size plus 5 would overflow; the sum has to stop at the limit instead of
  // turning negative.
  PhotoGroup huge{1, DupGroup::Kind::exact, asset("K", 1),
                  {asset("A", std::numeric_limits<int64_t>::max()), asset("B", 5)}};
  EXPECT_EQ(huge.reclaimBytes(), std::numeric_limits<int64_t>::max());
  PhotoAsset wide = asset("W", 1);
  // Both sides are 2^40, so the true product is 2^80, and the pixel count must stop at the largest
  // 64-bit value.
  wide.width = wide.height = int64_t{1} << 40;
  EXPECT_EQ(wide.pixels(), std::numeric_limits<int64_t>::max());
  // The two assets share an id and differ only in byte count, so the hash has to take in more than
  // the id.
  EXPECT_NE(PhotoAssetHash{}(asset("A", 1)), PhotoAssetHash{}(asset("A", 2)));
}

}  // namespace
