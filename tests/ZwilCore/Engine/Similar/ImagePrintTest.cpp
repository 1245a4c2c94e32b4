/*
 * Checks the compact print made from a picture for finding look-alikes: a 64-bit hash, a colour
 * grid, the aspect, a white share, a contrast figure and a low-detail flag. Most tests paint a
 * bitmap, save it into a fresh TempHome, read it back with imagePrint and compare fields with
 * values worked out by hand. Others call the steps behind the print directly on bitmaps or plain
 * numbers. Together they fix the exact thresholds, the treatment of transparency, orientation and
 * colour profiles, and the inputs that must give no print.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/ImageFiles.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "support/TempHome.h"

using namespace zwil;
using testing_support::paint;
using testing_support::saveImage;
using testing_support::TempHome;

namespace {

// A picture with structure in every row: soft colour blobs over a diagonal wave.
Bitmap scene(int width, int height) {
  return paint(width, height, [&](int x, int y, uint8_t* p) {
    // Positions are scaled to 0..1 before use, so the same pattern appears at any size and two
    // sizes of it can be compared.
    const double u = static_cast<double>(x) / width;
    const double v = static_cast<double>(y) / height;
    const double wave = 0.5 + 0.5 * std::sin(9.0 * u + 5.0 * v * v + 3.0 * std::cos(7.0 * v));
    const double blob = std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 12.0);
    // wave stays in 0..1 and blob in 0..1, so red is 40..220, green at most 240 and blue 60..210.
    // The casts cannot overflow, and no pixel is pure white.
    p[0] = static_cast<uint8_t>(40 + 180 * wave);
    p[1] = static_cast<uint8_t>(30 + 120 * (1 - wave) + 90 * blob);
    p[2] = static_cast<uint8_t>(60 + 150 * blob);
    p[3] = 255;
  });
}

// Needs a width of at least 2, since the ramp divides by width - 1. At width 90 each column
// differs from the last by 2 or 3 levels, so neighbours never tie.
Bitmap gradient(int width, int height, bool whiteToBlack) {
  return paint(width, height, [&](int x, int, uint8_t* p) {
    const int v = 255 * x / (width - 1);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(whiteToBlack ? 255 - v : v);
    p[3] = 255;
  });
}

}  // namespace

TEST(ImagePrint, FlatPicturesAreLowDetail) {
  TempHome home;
  const std::string white = (home.work() / "white.png").string();
  const std::string grey = (home.work() / "grey.png").string();
  // The folder must exist before the first save; the two paths above are only text.
  std::filesystem::create_directories(home.work());
  saveImage(Bitmap::filled(200, 150, 255, 255, 255), white);
  saveImage(Bitmap::filled(200, 150, 128, 128, 128), grey);

  const auto w = Similar::imagePrint(white);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->whiteRatio, 1.0);
  EXPECT_TRUE(w->lowDetail);
  // The aspect comes from the shrunken picture, whose long side is 96: 200 x 150 becomes 96 x 72.
  EXPECT_DOUBLE_EQ(w->aspect, 96.0 / 72.0);

  const auto g = Similar::imagePrint(grey);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->contrast, 0.0);
  // A hash bit is set only where brightness falls from left to right, so equal neighbours leave
  // all 64 bits clear.
  EXPECT_EQ(g->hash, 0u);
  EXPECT_EQ(g->whiteRatio, 0.0);
  EXPECT_TRUE(g->lowDetail);
  // The grid is 16 cells of two values each. Grey has equal channels, so all 32 values are 0.
  EXPECT_EQ(g->chroma, std::vector<int16_t>(32, 0));
}

TEST(ImagePrint, GradientsSetEveryBitOrNone) {
  // Getting darker to the right sets a bit and getting lighter clears it, so the two directions
  // give opposite extremes.
  EXPECT_EQ(Similar::dHashFromImage(gradient(90, 40, true)), ~uint64_t{0});
  EXPECT_EQ(Similar::dHashFromImage(gradient(90, 40, false)), uint64_t{0});
  EXPECT_EQ(Similar::dHash(gradient(90, 40, true)), ~uint64_t{0});

  TempHome home;
  std::filesystem::create_directories(home.work());
  const std::string path = (home.work() / "gradient.png").string();
  saveImage(gradient(300, 200, true), path);
  const auto print = Similar::imagePrint(path);
  ASSERT_TRUE(print);
  EXPECT_EQ(print->hash, ~uint64_t{0});
  // Contrast is high here, but 64 set bits and a single distinct byte value make the hash useless
  // for telling pictures apart, so the print still counts as low in detail.
  EXPECT_TRUE(print->lowDetail);
  EXPECT_EQ(Similar::dHash(path), ~uint64_t{0});
}

TEST(ImagePrint, StructuredPhotoIsComparableAndSurvivesReencoding) {
  TempHome home;
  std::filesystem::create_directories(home.work());
  const std::string png = (home.work() / "scene.png").string();
  const std::string jpg = (home.work() / "scene small.jpg").string();
  saveImage(scene(1200, 800), png);
  // Half the size and lossy, so hash and colours may shift slightly. The limits below allow for
  // that, while the aspect must stay exactly 1.5.
  saveImage(scene(600, 400), jpg, 0, 60);

  const auto a = Similar::imagePrint(png);
  const auto b = Similar::imagePrint(jpg);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->lowDetail) << a->whiteRatio << " " << a->contrast << " " << std::hex << a->hash;
  EXPECT_DOUBLE_EQ(a->aspect, 1.5);
  EXPECT_DOUBLE_EQ(b->aspect, 1.5);
  EXPECT_LE(Similar::hamming(a->hash, b->hash), 5);
  EXPECT_LE(Similar::chromaDistance(a->chroma, b->chroma), 3.0);
  // pixelCount reports the stored size of the file, not the size of the shrunken picture that the
  // print is made from.
  EXPECT_EQ(Similar::pixelCount(png), 1200 * 800);
  EXPECT_EQ(Similar::pixelCount(jpg), 600 * 400);
}

TEST(ImagePrint, TransparentPartsCountAsWhite) {
  TempHome home;
  std::filesystem::create_directories(home.work());
  const Bitmap base = scene(300, 200);
  // The same picture with its left third cut away: transparent black on one copy, white on the
  // other.
  const Bitmap cut = paint(300, 200, [&](int x, int y, uint8_t* p) {
    const uint8_t* s = base.pixel(x, y);
    // The loop covers alpha as well, so the cut part is fully transparent, not just black. In the
    // white copy below the same loop sets alpha to 255, which makes that part opaque.
    for (int c = 0; c < 4; ++c) p[c] = x < 100 ? 0 : s[c];
  }, true);
  const Bitmap onWhite = paint(300, 200, [&](int x, int y, uint8_t* p) {
    const uint8_t* s = base.pixel(x, y);
    for (int c = 0; c < 4; ++c) p[c] = x < 100 ? 255 : s[c];
  });
  const std::string transparent = (home.work() / "cut.png").string();
  const std::string white = (home.work() / "white.png").string();
  saveImage(cut, transparent);
  saveImage(onWhite, white);

  const auto t = Similar::imagePrint(transparent);
  const auto w = Similar::imagePrint(white);
  ASSERT_TRUE(t && w);
  // The white share must agree exactly, so transparent pixels have to be counted as white ones.
  // The other fields get a small margin.
  EXPECT_EQ(t->whiteRatio, w->whiteRatio);
  EXPECT_NEAR(t->contrast, w->contrast, 0.5);
  EXPECT_LE(Similar::hamming(t->hash, w->hash), 1);
  EXPECT_LE(Similar::chromaDistance(t->chroma, w->chroma), 1.0);
  EXPECT_EQ(t->chroma[0], 0);  // top-left cell lies in the cut-away part: white, no colour
  // Drawn over black instead, the cut edge turns the other way.
  EXPECT_NE(Similar::dHashFromImage(cut), Similar::dHashFromImage(*Similar::flattened(cut)));
}

TEST(ImagePrint, OrientationTagMakesPortrait) {
  TempHome home;
  std::filesystem::create_directories(home.work());
  const std::string path = (home.work() / "portrait.jpg").string();
  // Orientation 6 means the stored picture is shown after a quarter turn. The 300 x 200 scene is
  // therefore seen as 200 x 300, which shrinks to 64 x 96.
  saveImage(scene(300, 200), path, 6);
  const auto print = Similar::imagePrint(path);
  ASSERT_TRUE(print);
  EXPECT_DOUBLE_EQ(print->aspect, 64.0 / 96.0);
  // The product of the sides is the same before and after the turn, so this holds whichever way
  // round the sides are read.
  EXPECT_EQ(Similar::pixelCount(path), 300 * 200);
}

TEST(ImagePrint, UnreadableFilesGiveNothing) {
  TempHome home;
  const std::filesystem::path dir = home.work();
  std::filesystem::create_directories(dir);
  testing_support::writeFile(dir / "notes.jpg", "not a picture at all");
  testing_support::writeFile(dir / "empty.png", "");
  const std::string whole = (dir / "whole.jpg").string();
  saveImage(scene(400, 300), whole);
  const std::string text = testing_support::readFile(whole);
  // Half of a valid JPEG keeps its start but loses picture data. It must be refused, not printed
  // from the rows that happen to decode.
  testing_support::writeFile(dir / "truncated.jpg", text.substr(0, text.size() / 2));

  for (const char* name : {"notes.jpg", "empty.png", "missing.jpg", "truncated.jpg"}) {
    const std::string path = (dir / name).string();
    EXPECT_FALSE(Similar::imagePrint(path)) << name;
    EXPECT_FALSE(Similar::dHash(path)) << name;
    // The size stands near the start of a JPEG, so the truncated file may still report one. Only
    // the other three must give 0.
    if (std::string(name) != "truncated.jpg") {
      EXPECT_EQ(Similar::pixelCount(path), 0) << name;
    }
  }
  // The uncut file does print, which shows that the failure above comes from the cut and not from
  // the scene.
  EXPECT_TRUE(Similar::imagePrint(whole));
  EXPECT_FALSE(Similar::dHashFromImage(Bitmap{}));
  EXPECT_TRUE(Similar::chromaGrid(Bitmap{}).empty());
  EXPECT_FALSE(Similar::flattened(Bitmap{}));
}

TEST(ImagePrint, LowDetailThresholds) {
  // Hashes with a chosen number of set bits and at least four distinct bytes.
  const uint64_t bits10 = 0x01'03'07'0FULL;     // 1+2+3+4, bytes 00 01 03 07 0F
  const uint64_t bits11 = 0x01'03'07'1FULL;     // 1+2+3+5
  // Inverting swaps set and clear bits: 64 - 11 = 53 and 64 - 10 = 54. The number of distinct
  // bytes stays 5, so only the bit count can decide these rows.
  const uint64_t bits53 = ~bits11;
  const uint64_t bits54 = ~bits10;
  // Both byte patterns have a harmless bit count, 20 here and 21 in the next one, so only the
  // number of distinct bytes separates them.
  const uint64_t bytes3 = 0x0F'0F'0F'F0'F0'00'00'00ULL;  // 0F F0 00
  const uint64_t bytes4 = 0x0F'0F'0F'F0'F0'01'00'00ULL;  // 0F F0 01 00
  // Each row after the first moves one input to its limit. Low detail means a white ratio of 0.8
  // or more, a contrast under 12.0, fewer than 11 or more than 53 set bits, or fewer than 4
  // distinct bytes.
  struct Case {
    const char* name;
    double whiteRatio;
    double contrast;
    uint64_t hash;
    bool low;
  } cases[] = {
      {"ordinary", 0.1, 40.0, bits11, false},
      {"white ratio 0.8", 0.8, 40.0, bits11, true},
      {"white ratio just below 0.8", 0.799, 40.0, bits11, false},
      {"contrast 12.0", 0.1, 12.0, bits11, false},
      {"contrast just below 12.0", 0.1, 11.999, bits11, true},
      {"10 set bits", 0.1, 40.0, bits10, true},
      {"11 set bits", 0.1, 40.0, bits11, false},
      {"53 set bits", 0.1, 40.0, bits53, false},
      {"54 set bits", 0.1, 40.0, bits54, true},
      {"3 distinct bytes", 0.1, 40.0, bytes3, true},
      {"4 distinct bytes", 0.1, 40.0, bytes4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Similar::isLowDetail(c.whiteRatio, c.contrast, c.hash), c.low) << c.name;
}

TEST(ImagePrint, ColourGridOfPureColours) {
  struct Case {
    const char* name;
    uint8_t r, g, b;
    // A cell stores R - G, then B - G. Green gives 0 - 255 = -255 twice, so the values need a
    // signed type wider than 8 bits.
    int16_t first, second;
  } cases[] = {
      {"red", 255, 0, 0, 255, 0},
      {"green", 0, 255, 0, -255, -255},
      {"blue", 0, 0, 255, 0, 255},
      {"grey", 77, 77, 77, 0, 0},
  };
  TempHome home;
  std::filesystem::create_directories(home.work());
  for (const Case& c : cases) {
    std::vector<int16_t> expected;
    for (int k = 0; k < 16; ++k) expected.insert(expected.end(), {c.first, c.second});
    EXPECT_EQ(Similar::chromaGrid(Bitmap::filled(7, 5, c.r, c.g, c.b)), expected) << c.name;
    const std::string path = (home.work() / (std::string(c.name) + ".png")).string();
    saveImage(Bitmap::filled(120, 80, c.r, c.g, c.b), path);
    const auto print = Similar::imagePrint(path);
    ASSERT_TRUE(print) << c.name;
    EXPECT_EQ(print->chroma, expected) << c.name;
  }
  // A colour profile is honoured: stored red under swapped primaries is green; under sRGB's own
  // profile it stays red.
  const std::string swapped = (home.work() / "swapped.png").string();
  const std::string srgb = (home.work() / "srgb.png").string();
  saveImage(Bitmap::filled(120, 80, 255, 0, 0), swapped, 0, 90, testing_support::srgbProfile(true));
  saveImage(Bitmap::filled(120, 80, 255, 0, 0), srgb, 0, 90, testing_support::srgbProfile(false));
  const auto green = Similar::imagePrint(swapped);
  const auto red = Similar::imagePrint(srgb);
  ASSERT_TRUE(green && red);
  // Pure green would be -255 in both values; the limit of -200 leaves room for the colour
  // conversion.
  EXPECT_LT(green->chroma[0], -200) << "R - G";
  EXPECT_LT(green->chroma[1], -200) << "B - G";
  EXPECT_NEAR(red->chroma[0], 255, 2);
  EXPECT_NEAR(red->chroma[1], 0, 2);
  // Transparent pixels are drawn on white, so they carry no colour.
  EXPECT_EQ(Similar::chromaGrid(Bitmap::filled(4, 4, 255, 0, 0, 0)), std::vector<int16_t>(32, 0));
}

TEST(ImagePrint, DistancesAndFlattening) {
  std::vector<int16_t> a(32, 10);
  std::vector<int16_t> b = a;
  EXPECT_EQ(Similar::chromaDistance(a, b), 0.0);
  // One of 32 values differs by 36, and the distance is the mean absolute difference: 36 / 32 =
  // 1.125.
  b[7] = 46;
  EXPECT_EQ(Similar::chromaDistance(a, b), 1.125);
  // Grids that are empty or of unequal length count as 0.0 apart, the same result as for equal
  // grids.
  EXPECT_EQ(Similar::chromaDistance({}, b), 0.0);
  EXPECT_EQ(Similar::chromaDistance(a, std::vector<int16_t>(16, 200)), 0.0);

  EXPECT_EQ(Similar::hamming(0x1234, 0x1234), 0);
  EXPECT_EQ(Similar::hamming(0, ~uint64_t{0}), 64);
  // 1011 xor 0110 is 1101, which has three set bits.
  EXPECT_EQ(Similar::hamming(0b1011, 0b0110), 3);

  // An opaque picture has nothing to flatten, so no new bitmap is returned and the caller goes on
  // with the original.
  EXPECT_FALSE(Similar::flattened(Bitmap::filled(3, 3, 9, 9, 9)));
  Bitmap mixed = Bitmap::filled(2, 1, 0, 0, 0, 0);
  // The pointer leads into the bitmap, so the writes below change `mixed` itself: its left pixel
  // stays transparent and its right one becomes opaque red.
  uint8_t* opaque = mixed.pixel(1, 0);
  opaque[0] = 200, opaque[3] = 255;
  const auto flat = Similar::flattened(mixed);
  ASSERT_TRUE(flat);
  EXPECT_FALSE(flat->hasAlpha);
  EXPECT_EQ(flat->rgba, (std::vector<uint8_t>{255, 255, 255, 255, 200, 0, 0, 255}));
}

// A picture's header may claim any size: a few bytes of SVG can ask for 200,000 pixels a side.
// Pictures larger than the bound, and vector pictures too large to be drawn shrunk, give no print
// (and so cost no time or memory); ordinary ones still do.
TEST(ImagePrint, OversizedPicturesGiveNoPrint) {
  TempHome home;
  const std::filesystem::path dir = home.work();
  std::filesystem::create_directories(dir);
  // Sizes in percent let one drawing fill any canvas. The text ends with the closing svg tag, so
  // the helper below only adds the opening one.
  const std::string drawing =
      "<rect width=\"100%\" height=\"100%\" fill=\"#2a6\"/><circle cx=\"30%\" cy=\"40%\" r=\"20%\" "
      "fill=\"#d42\"/>"
      "<rect x=\"60%\" y=\"10%\" width=\"30%\" height=\"70%\" fill=\"#225\"/></svg>";
  auto svg = [&](const std::string& size) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + drawing;
  };
  struct Case {
    const char* name;
    std::string text;
    bool prints;
  };
  // Total pixels alone do not decide: 60000 x 1000 prints, while 200000 x 1 has far fewer pixels
  // and is refused for its length. The last row shows that a .jpg name does not get an SVG past
  // the limits.
  const Case cases[] = {
      {"plain.svg", svg("width=\"600\" height=\"400\""), true},
      {"no-size.svg", svg(""), true},
      {"long-but-shrinkable.svg", svg("width=\"60000\" height=\"1000\""), true},
      {"huge.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200000\" height=\"200000\"><rect "
       "width=\"9\" height=\"9\"/></svg>",
       false},
      {"huge-viewbox.svg", svg("viewBox=\"0 0 200000 200000\""), false},
      {"over-the-bound.svg", svg("width=\"20000\" height=\"20000\""), false},
      {"too-long-to-shrink.svg", svg("width=\"100000\" height=\"2000\""), false},
      {"thin-and-long.svg", svg("width=\"200000\" height=\"1\""), false},
      {"svg-named-jpg.jpg", svg("width=\"200000\" height=\"200000\""), false},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    testing_support::writeFile(path, c.text);
    EXPECT_EQ(Similar::imagePrint(path).has_value(), c.prints) << c.name;
    EXPECT_EQ(Similar::dHash(path).has_value(), c.prints) << c.name;
  }
  // The product is 40,000,000,000, too large for 32 bits, so one factor must be int64_t before
  // multiplying.
  EXPECT_EQ(Similar::pixelCount((dir / "huge.svg").string()),
            int64_t{200000} * 200000);  // header only
}
