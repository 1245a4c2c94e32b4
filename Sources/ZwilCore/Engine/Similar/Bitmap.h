#pragma once
// A small 8-bit RGBA picture in memory (the thumbnails behind image fingerprints), and the tiny
// grey and colour renderings drawn from it by area averaging. Plain values; thread-safe.

#include <cstdint>
#include <optional>
#include <vector>

namespace zwil {

struct Bitmap {
  int width = 0;
  int height = 0;
  // False when the picture has no alpha channel; every alpha byte is then 255.
  bool hasAlpha = false;
  // width × height pixels, rows from the top, bytes R, G, B, A; alpha is straight (not
  // premultiplied).
  std::vector<uint8_t> rgba;

  // A bitmap of the given size filled with one colour.
  static Bitmap filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

  // True when the size is positive and the pixel buffer matches it.
  bool valid() const;
  uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }

  bool operator==(const Bitmap&) const = default;
};

// What shows through transparent parts when a bitmap is drawn.
enum class Backdrop { black, white };

// The picture stretched onto width × height grey pixels (8 bits, rows from the top), each the
// area average of the source pixels it covers, composited onto the backdrop. Grey is the Rec. 601
// luma of the sRGB values, so R = G = B = v gives v. Empty when `source` is not valid.
std::vector<uint8_t> greyRendering(const Bitmap& source, int width, int height, Backdrop backdrop);

// The picture stretched onto width × height sRGB pixels on white, 3 bytes (R, G, B) per pixel.
// Empty when `source` is not valid.
std::vector<uint8_t> rgbRendering(const Bitmap& source, int width, int height);

}  // namespace zwil
