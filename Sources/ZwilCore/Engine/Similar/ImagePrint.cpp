/*
 * Turns a picture into the figures by which two pictures can be compared: a 64-bit gradient hash,
 * a coarse colour grid, and brightness statistics that tell whether the hash carries enough
 * detail. imagePrint draws all of them from one thumbnail, so the file is decoded for that once.
 * Any step that yields nothing makes the whole print nullopt, never a partly filled one.
 * chromaDistance and hamming then compare the parts of two prints.
 */
#include "ZwilCore/Engine/Similar/ImagePrint.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <set>

#include "ZwilCore/Engine/Similar/ImageReader.h"

namespace zwil::Similar {
namespace {

constexpr int kPrintThumbnail = 96;
constexpr int kHashThumbnail = 64;
constexpr int kGreySide = 32;
constexpr int kNearWhite = 235;

}  // namespace

bool isLowDetail(double whiteRatio, double contrast, uint64_t hash) {
  const int bits = std::popcount(hash);
  std::set<uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.insert(static_cast<uint8_t>(hash >> (8 * i)));
  // Any one test is enough. A hash of alternating 00 and FF bytes has 32 bits set and passes the
  // bit tests, yet holds just 2 distinct bytes and so counts as low detail.
  return whiteRatio >= 0.8 || contrast < 12.0 || bits <= 10 || bits >= 54 || bytes.size() < 4;
}

std::optional<ImagePrint> imagePrint(const std::string& path) {
  const std::optional<Bitmap> thumb = ImageReader::thumbnail(path, kPrintThumbnail);
  // The height check also guards the division for the aspect ratio below.
  if (!thumb || thumb->width < 1 || thumb->height < 1) return std::nullopt;

  const std::vector<uint8_t> grey = greyRendering(*thumb, kGreySide, kGreySide, Backdrop::white);
  if (grey.empty()) return std::nullopt;

  // dHashFromImage draws on black while the other figures here use white; flattening first puts
  // the hash on white too. The path overload of dHash does not flatten, so its result can differ
  // for a transparent picture.
  const std::optional<Bitmap> flat = flattened(*thumb);
  const std::optional<uint64_t> hash = dHashFromImage(flat ? *flat : *thumb);
  if (!hash) return std::nullopt;

  const double n = static_cast<double>(grey.size());
  double sum = 0;
  int white = 0;
  for (uint8_t v : grey) {
    sum += v;
    if (v >= kNearWhite) ++white;
  }
  const double mean = sum / n;
  double squares = 0;
  for (uint8_t v : grey) squares += (v - mean) * (v - mean);

  ImagePrint print;
  print.hash = *hash;
  print.whiteRatio = white / n;
  // Standard deviation of the grey values: 0 for a flat picture, 127.5 for one that is half 0 and
  // half 255.
  print.contrast = std::sqrt(squares / n);
  print.lowDetail = isLowDetail(print.whiteRatio, print.contrast, print.hash);
  print.aspect = static_cast<double>(thumb->width) / static_cast<double>(thumb->height);
  print.chroma = chromaGrid(*thumb);
  return print;
}

std::optional<uint64_t> dHashFromImage(const Bitmap& image) {
  // Drawn over black, unlike the other renderings: callers flatten first when that matters.
  const std::vector<uint8_t> g = greyRendering(image, 9, 8, Backdrop::black);
  if (g.empty()) return std::nullopt;
  uint64_t hash = 0;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      hash <<= 1;
      // Nine columns give eight neighbour pairs per row. A bit is set where the right pixel is
      // strictly darker, so equal pixels leave 0; the top left pair ends up in the highest bit.
      if (g[static_cast<size_t>(r * 9 + c + 1)] < g[static_cast<size_t>(r * 9 + c)]) hash |= 1;
    }
  }
  return hash;
}

std::optional<uint64_t> dHash(const Bitmap& image) { return dHashFromImage(image); }

std::optional<uint64_t> dHash(const std::string& path) {
  const std::optional<Bitmap> thumb = ImageReader::thumbnail(path, kHashThumbnail);
  if (!thumb) return std::nullopt;
  return dHashFromImage(*thumb);
}

std::vector<int16_t> chromaGrid(const Bitmap& image) {
  const std::vector<uint8_t> rgb = rgbRendering(image, 4, 4);
  if (rgb.empty()) return {};
  std::vector<int16_t> grid;
  grid.reserve(32);
  for (size_t k = 0; k < 16; ++k) {
    const int r = rgb[k * 3];
    const int g = rgb[k * 3 + 1];
    const int b = rgb[k * 3 + 2];
    // Differences from green run from -255 to 255, hence int16_t; a neutral grey cell gives 0, 0
    // at any brightness.
    grid.push_back(static_cast<int16_t>(r - g));
    grid.push_back(static_cast<int16_t>(b - g));
  }
  return grid;
}

double chromaDistance(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  // Grids that are missing or differ in length give 0.0, the same as identical colours, so a
  // caller cannot tell the two cases apart from the result.
  if (a.empty() || a.size() != b.size()) return 0.0;
  int64_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(static_cast<int>(a[i]) - b[i]);
  return static_cast<double>(sum) / static_cast<double>(a.size());
}

int hamming(uint64_t a, uint64_t b) { return std::popcount(a ^ b); }

int64_t pixelCount(const std::string& path) {
  const std::optional<ImageReader::PixelSize> size = ImageReader::pixelSize(path);
  return size ? size->width * size->height : 0;
}

std::optional<Bitmap> flattened(const Bitmap& image) {
  if (!image.hasAlpha || !image.valid()) return std::nullopt;
  Bitmap flat{image.width, image.height, false, image.rgba};
  for (size_t i = 0; i < flat.rgba.size(); i += 4) {
    uint8_t* p = &flat.rgba[i];
    const int a = p[3];
    // Adding 127 rounds to nearest in integers: 100 at alpha 51 gives (5100 + 52020 + 127) / 255 =
    // 224. The largest result is 255, so the cast loses nothing.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
    p[3] = 255;
  }
  return flat;
}

}  // namespace zwil::Similar
