/*
 * Checks how a photo's date, rating and orientation are found. The first tests cover the parts:
 * which sidecar files belong to a photo, and how EXIF and XMP date texts become milliseconds since
 * 1970 in UTC. The fixture tests then tag a small real JPEG with exiftool and read it back, to
 * settle which source wins when several give a value. Nearly all the date cases are built around
 * one moment, kBase, written in different ways.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/PhotoMetadata.h"
#include "support/ScopedZone.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

namespace {

using platform::exifDateMillis;
using platform::xmpDateMillis;
using testing_support::TempHome;

// 2023-05-01 10:20:30 UTC.
constexpr double kBase = 1682936430000.0;

// A 4 × 4 red JPEG: a real file for the metadata writer to tag.
const unsigned char kTinyJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03,
    0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x04, 0x04, 0x08, 0x06,
    0x06, 0x05, 0x06, 0x09, 0x08, 0x0a, 0x0a, 0x09, 0x08, 0x09, 0x09, 0x0a, 0x0c, 0x0f, 0x0c, 0x0a,
    0x0b, 0x0e, 0x0b, 0x09, 0x09, 0x0d, 0x11, 0x0d, 0x0e, 0x0f, 0x10, 0x10, 0x11, 0x10, 0x0a, 0x0c,
    0x12, 0x13, 0x12, 0x10, 0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xc9, 0x00, 0x0b, 0x08, 0x00, 0x04,
    0x00, 0x04, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xd2, 0xcf, 0x20, 0xff, 0xd9};

TEST(PhotoMetadata, SidecarsInBothCasesMostSpecificFirst) {
  using V = std::vector<std::string>;
  // Names that append to the full file name come before those that replace its extension, and
  // lower case comes before upper case. A leading dot starts a hidden name, not an extension, so
  // .hidden has two candidates.
  const std::pair<std::string, V> cases[] = {
      {"/p/IMG_1.jpg", V{"/p/IMG_1.jpg.xmp", "/p/IMG_1.jpg.XMP", "/p/IMG_1.xmp", "/p/IMG_1.XMP"}},
      {"/p/a.b/raw", V{"/p/a.b/raw.xmp", "/p/a.b/raw.XMP"}},  // a dot in the folder is no extension
      {"/p/.hidden", V{"/p/.hidden.xmp", "/p/.hidden.XMP"}},
  };
  for (const auto& [photo, expected] : cases)
    EXPECT_EQ(platform::sidecarCandidates(photo), expected) << photo;

  TempHome home;
  const std::string photo = (home.work() / "IMG_2.JPG").string();
  testing_support::writeFile(photo, "x");
  testing_support::writeFile(home.work() / "IMG_2.XMP", "<x/>");
  testing_support::writeFile(home.work() / "IMG_2.JPG.xmp", "<x/>");
  std::filesystem::create_symlink(home.work() / "IMG_2.XMP",
                                  home.work() / "IMG_2.JPG.XMP");  // links are not read
  // Of the four candidate names three exist, and the link is left out. The order is that of the
  // candidates, not the order in which the files were made.
  EXPECT_EQ(platform::sidecarsOf(photo), (V{photo + ".xmp", (home.work() / "IMG_2.XMP").string()}));
}

TEST(PhotoMetadata, ExifDatesReadTheirOffsetElseLocalTime) {
  testing_support::ScopedZone zone("UTC+03");  // POSIX sign: three hours west of UTC
  // An offset is subtracted to reach UTC: 17:20:30 at +07:00 is 10:20:30. Without one the zone set
  // above applies, so 07:20:30 gains three hours. An offset that cannot be read voids the whole
  // date and does not fall back to local time.
  struct Case {
    const char* name;
    const char* dateTime;
    const char* offset;
    std::optional<double> millis;
  } cases[] = {
      {"UTC offset", "2023:05:01 10:20:30", "+00:00", kBase},
      {"east offset", "2023:05:01 17:20:30", "+07:00", kBase},
      {"west offset", "2023:05:01 05:20:30", "-05:00", kBase},
      {"Z", "2023:05:01 10:20:30", "Z", kBase},
      {"no offset: local time", "2023:05:01 07:20:30", "", kBase},
      {"dashes between date parts", "2023-05-01 10:20:30", "+00:00", kBase},
      {"blank date", "    :  :     :  :  ", "", std::nullopt},
      {"zero date", "0000:00:00 00:00:00", "", std::nullopt},
      {"month 13", "2023:13:01 10:20:30", "", std::nullopt},
      {"short", "2023:05:01", "", std::nullopt},
      {"garbage offset", "2023:05:01 10:20:30", "+7", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(exifDateMillis(c.dateTime, c.offset), c.millis) << c.name;
}

TEST(PhotoMetadata, XmpDatesTakeEveryPrecisionXmpAllows) {
  testing_support::ScopedZone zone("UTC+03");
  // Parts left out take their lowest value. Without seconds the time is 30 s before kBase. A day
  // alone is local midnight, 03:00 UTC, which is 7 h 20 min 30 s before kBase. A year alone is 1
  // January at that same hour.
  struct Case {
    const char* name;
    const char* text;
    std::optional<double> millis;
  } cases[] = {
      {"full with Z", "2023-05-01T10:20:30Z", kBase},
      {"fraction", "2023-05-01T10:20:30.25+00:00", kBase + 250},
      {"offset", "2023-05-01T12:20:30+02:00", kBase},
      {"minutes only", "2023-05-01T10:20Z", kBase - 30000},
      {"local time", "2023-05-01T07:20:30", kBase},
      {"day only: local midnight", "2023-05-01", kBase - (7 * 3600 + 20 * 60 + 30) * 1000.0},
      {"year only: 1 January", "2023", 1672542000000.0},
      {"not a date", "yesterday", std::nullopt},
      {"bad offset", "2023-05-01T10:20:30+2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xmpDateMillis(c.text), c.millis) << c.name;
}

class PhotoMetadataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp() also keeps the test body from running, so the tests below can rely on
    // exiftool and on the JPEG being there.
    if (!testing_support::findInPath("exiftool")) GTEST_SKIP() << "exiftool is not installed";
    jpeg = (home.work() / "IMG_1.jpg").string();
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    testing_support::writeFile(jpeg, std::string(reinterpret_cast<const char*>(kTinyJpeg),
                                                  sizeof kTinyJpeg));
  }
  // Runs exiftool with the given tags on the file, in place and without leaving a backup copy. A
  // failed ASSERT here ends only this helper, and the calling test goes on.
  void tag(const std::vector<std::string>& args, const std::string& file) {
    std::vector<std::string> argv{"exiftool", "-q", "-overwrite_original"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file);
    const auto r = testing_support::runProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  TempHome home;
  std::string jpeg;
};

TEST_F(PhotoMetadataFiles, EmbeddedExifWinsOverXmpAndSidecarRatingsWinOverEmbedded) {
  // Each value is given twice with different content, so the result shows the source: the EXIF
  // date equals kBase while the XMP one is in 2020, and the XMP rating 3 stands against the EXIF
  // rating 1. The # makes exiftool take 6 as the raw number.
  tag({"-DateTimeOriginal=2023:05:01 17:20:30", "-OffsetTimeOriginal=+07:00",
       "-XMP-xmp:CreateDate=2020-01-01T00:00:00Z", "-XMP-xmp:Rating=3", "-EXIF:Rating=1",
       "-Orientation#=6"},
      jpeg);
  platform::PhotoMetadata meta = platform::readPhotoMetadata(jpeg, {});
  EXPECT_EQ(meta.capturedMillis, kBase);
  EXPECT_EQ(meta.rating, 3);
  EXPECT_EQ(meta.orientation, 6);

  const std::string sidecar = jpeg + ".xmp";
  // This sidecar holds a rating and no date, so 5 replaces the embedded 3 and the date still comes
  // from the photo.
  testing_support::writeFile(sidecar,
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                             "xmp:Rating='5'/></rdf:RDF></x:xmpmeta>");
  meta = platform::readPhotoMetadata(jpeg, {sidecar});
  EXPECT_EQ(meta.rating, 5);
  EXPECT_EQ(meta.capturedMillis, kBase) << "the photo's own date stays first";
}

TEST_F(PhotoMetadataFiles, XmpDatesAndExifRatingFillInWhatIsMissing) {
  tag({"-XMP-photoshop:DateCreated=2023-05-01T10:20:30Z", "-EXIF:Rating=4"}, jpeg);
  const platform::PhotoMetadata meta = platform::readPhotoMetadata(jpeg, {});
  EXPECT_EQ(meta.capturedMillis, kBase);
  EXPECT_EQ(meta.rating, 4);
  // Nothing set an orientation, so this is the value for a photo without one.
  EXPECT_EQ(meta.orientation, 1);
}

TEST_F(PhotoMetadataFiles, FilesWithoutMetadataOrNotImagesGiveNothingAndNeverThrow) {
  const std::string text = (home.work() / "notes.jpg").string();
  testing_support::writeFile(text, "this is not a picture");
  const std::string broken = (home.work() / "broken.xmp").string();
  testing_support::writeFile(broken, "<x:xmpmeta <<< not xml");
  // An untagged JPEG, a text under a .jpg name and a missing file, each with one malformed and one
  // missing sidecar. All must give the same result as a default-constructed PhotoMetadata.
  for (const std::string& path : {jpeg, text, (home.work() / "missing.jpg").string()}) {
    const platform::PhotoMetadata meta = platform::readPhotoMetadata(path, {broken, path + ".none"});
    EXPECT_EQ(meta, platform::PhotoMetadata{}) << path;
  }
}

}  // namespace
