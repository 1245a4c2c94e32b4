/*
 * Makes test pictures: paint fills a bitmap in memory by calling back for each pixel, and
 * saveImage encodes a bitmap to a file with libvips, choosing the format from the end of the path.
 */
#include "ImageFiles.h"

#include <stdexcept>

#include <vips/vips.h>

namespace testing_support {

void saveImage(const zwil::Bitmap& bitmap, const std::string& path, int orientation, int quality) {
  if (vips_init("zwilcore_tests") != 0) throw std::runtime_error("libvips does not start");
  VipsImage* rgba = vips_image_new_from_memory_copy(bitmap.rgba.data(), bitmap.rgba.size(),
                                                    bitmap.width, bitmap.height, 4,
                                                    VIPS_FORMAT_UCHAR);
  VipsImage* bands = nullptr;
  VipsImage* image = nullptr;
  // Without alpha only bands 0 to 2 are kept, so whatever the fourth byte of a pixel holds never
  // reaches the file.
  if (!rgba || vips_extract_band(rgba, &bands, 0, "n", bitmap.hasAlpha ? 4 : 3, nullptr) != 0 ||
      vips_copy(bands, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
    throw std::runtime_error("cannot build test image: " + std::string(vips_error_buffer()));
  }
  // An orientation of 0 leaves the field unset.
  if (orientation) vips_image_set_int(image, "orientation", orientation);
  // The match is case-sensitive and quality is passed on only for these endings, so "x.JPG" does
  // not use it.
  const bool jpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
  const bool known = vips_foreign_find_save(path.c_str()) != nullptr;
  // A failed saver lookup leaves its message in the libvips error buffer, where it would mix into
  // the text thrown below.
  vips_error_clear();
  // Names libvips cannot write (camera RAW extensions) get PNG content.
  const int rc = jpeg     ? vips_jpegsave(image, path.c_str(), "Q", quality, nullptr)
                 : known ? vips_image_write_to_file(image, path.c_str(), nullptr)
                         : vips_pngsave(image, path.c_str(), nullptr);
  g_object_unref(image);
  g_object_unref(bands);
  g_object_unref(rgba);
  if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + vips_error_buffer());
}

zwil::Bitmap paint(int width, int height,
                   const std::function<void(int x, int y, uint8_t* rgba)>& colour, bool hasAlpha) {
  zwil::Bitmap bm = zwil::Bitmap::filled(width, height, 0, 0, 0);
  bm.hasAlpha = hasAlpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colour(x, y, bm.pixel(x, y));
  return bm;
}

}  // namespace testing_support
