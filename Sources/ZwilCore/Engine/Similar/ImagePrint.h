#pragma once
// Fingerprints of images: a 64-bit difference hash, a 4×4 colour grid and the statistics that
// mark images with too little structure to compare. Prints are compared within one scan and
// never stored. Thread-safe: every operation is free of shared state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Similar/Bitmap.h"

namespace zwil::Similar {

struct ImagePrint {
  uint64_t hash = 0;        // difference hash of the thumbnail flattened onto white
  double aspect = 0;        // thumbnail width ÷ height, orientation applied
  bool lowDetail = false;   // too little structure for the hash to mean anything
  double whiteRatio = 0;    // share of near-white pixels in the 32×32 grey rendering
  double contrast = 0;      // population standard deviation of those grey values (0 to 255)
  std::vector<int16_t> chroma;  // colour grid, 32 values, or empty

  bool operator==(const ImagePrint&) const = default;
};

// The largest colour-grid distance at which two images still count as similar.
inline constexpr double maxChromaDistance = 18.0;

// The print of an image file from a thumbnail of at most 96 pixels; nothing when the file cannot
// be read as an image.
std::optional<ImagePrint> imagePrint(const std::string& path);

// The low-detail rule: whiteRatio ≥ 0.8, contrast < 12.0, a hash with 10 or fewer or 54 or more
// set bits, or fewer than 4 distinct bytes in the hash.
bool isLowDetail(double whiteRatio, double contrast, uint64_t hash);

// 64 comparison bits of a 9×8 grey rendering drawn over black; bit 63 compares row 0 columns 0
// and 1, bit 0 row 7 columns 7 and 8; a bit is 1 when the right pixel is darker. Nothing only
// when the bitmap is not valid.
std::optional<uint64_t> dHashFromImage(const Bitmap& image);
std::optional<uint64_t> dHash(const Bitmap& image);
// The difference hash of a 64-pixel thumbnail of the file, unflattened.
std::optional<uint64_t> dHash(const std::string& path);

// R − G and B − G for each pixel of a 4×4 rendering on white (32 values); empty when the bitmap
// is not valid.
std::vector<int16_t> chromaGrid(const Bitmap& image);

// Mean absolute difference of two grids; 0.0 when the first is empty or the lengths differ.
double chromaDistance(const std::vector<int16_t>& a, const std::vector<int16_t>& b);

// Number of differing bits.
int hamming(uint64_t a, uint64_t b);

// Stored pixel width × height from the file's header alone; 0 when it cannot be read.
int64_t pixelCount(const std::string& path);

// The image composited onto opaque white; nothing when it has no alpha or is not valid.
std::optional<Bitmap> flattened(const Bitmap& image);

}  // namespace zwil::Similar
