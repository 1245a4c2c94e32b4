/*
 * Makes test pictures: paint fills a bitmap in memory through a callback, and saveImage writes it
 * with libvips, adding an orientation, colour profile or creation date when given. srgbProfile
 * supplies a profile for that, either plain or with red and green exchanged so that applying it
 * visibly changes colours. Both functions that use libvips start it themselves, so callers need no
 * set-up, and they report failure by throwing.
 */
#include "ImageFiles.h"

#include <algorithm>
#include <stdexcept>

#include <vips/vips.h>

namespace testing_support {

namespace {

// The smallest XMP packet that names a creation date.
std::string xmpPacket(const std::string& createDate) {
  // The date is inserted as it stands into a quoted attribute, so it must hold no double quote,
  // ampersand or less-than sign.
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
         "xmp:CreateDate=\"" +
         createDate + "\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

}  // namespace

void saveImage(const zwil::Bitmap& bitmap, const std::string& path, int orientation, int quality,
               const std::vector<uint8_t>& iccProfile, const std::string& createDate) {
  if (vips_init("zwilcore_tests") != 0) throw std::runtime_error("libvips does not start");
  VipsImage* rgba = vips_image_new_from_memory_copy(bitmap.rgba.data(), bitmap.rgba.size(),
                                                    bitmap.width, bitmap.height, 4,
                                                    VIPS_FORMAT_UCHAR);
  VipsImage* bands = nullptr;
  VipsImage* image = nullptr;
  // Without alpha only the first three bands are kept, so the file has no alpha channel. The copy
  // then marks the result as sRGB and is the image that receives the metadata.
  if (!rgba || vips_extract_band(rgba, &bands, 0, "n", bitmap.hasAlpha ? 4 : 3, nullptr) != 0 ||
      vips_copy(bands, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
    throw std::runtime_error("cannot build test image: " + std::string(vips_error_buffer()));
  }
  // Orientation 0 means no tag is written. All metadata has to be set before the save below.
  if (orientation) vips_image_set_int(image, "orientation", orientation);
  if (!iccProfile.empty())
    vips_image_set_blob_copy(image, VIPS_META_ICC_NAME, iccProfile.data(), iccProfile.size());
  if (!createDate.empty()) {
    const std::string xmp = xmpPacket(createDate);
    vips_image_set_blob_copy(image, VIPS_META_XMP_NAME, xmp.data(), xmp.size());
  }
  const bool jpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
  // The lookup goes by the file name and leaves an error message when it finds no writer. That is
  // an expected case here, so the buffer is cleared to keep the message out of a later failure's
  // text.
  const bool known = vips_foreign_find_save(path.c_str()) != nullptr;
  vips_error_clear();
  // Names libvips cannot write (camera RAW extensions) get PNG content.
  const int rc = jpeg     ? vips_jpegsave(image, path.c_str(), "Q", quality, nullptr)
                 : known ? vips_image_write_to_file(image, path.c_str(), nullptr)
                         : vips_pngsave(image, path.c_str(), nullptr);
  g_object_unref(image);
  g_object_unref(bands);
  g_object_unref(rgba);
  // Checked only after the three images are released, so a failed save frees them too; the message
  // stays in libvips's own buffer.
  if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + vips_error_buffer());
}

std::vector<uint8_t> srgbProfile(bool swapRedGreen) {
  if (vips_init("zwilcore_tests") != 0) throw std::runtime_error("libvips does not start");
  VipsBlob* blob = nullptr;
  if (vips_profile_load("srgb", &blob, nullptr) != 0 || !blob)
    throw std::runtime_error("no sRGB profile in libvips");
  size_t size = 0;
  const auto* data = static_cast<const uint8_t*>(vips_blob_get(blob, &size));
  // Copied out because the blob's memory may go with the unref that follows.
  std::vector<uint8_t> profile(data, data + size);
  vips_area_unref(reinterpret_cast<VipsArea*>(blob));
  if (!swapRedGreen) return profile;
  // The tag table follows the 128-byte header: a count, then (signature, offset, size) entries.
  auto be32 = [&](size_t at) {
    // Profile numbers are stored with the highest byte first: bytes 0, 0, 1, 2 read as 258.
    return static_cast<uint32_t>(profile[at]) << 24 | static_cast<uint32_t>(profile[at + 1]) << 16 |
           static_cast<uint32_t>(profile[at + 2]) << 8 | profile[at + 3];
  };
  size_t red = 0;
  size_t green = 0;
  for (uint32_t i = 0; i < be32(128); ++i) {
    // The entries start after the 4-byte count at 128 and take 12 bytes each, so entry 2 is at
    // 156. None can be at 0, which leaves 0 free to mean not found.
    const size_t entry = 132 + 12 * static_cast<size_t>(i);
    const std::string signature(reinterpret_cast<const char*>(&profile[entry]), 4);
    if (signature == "rXYZ") red = entry;
    if (signature == "gXYZ") green = entry;
  }
  if (!red || !green) throw std::runtime_error("sRGB profile without primaries");
  // Exchanges bytes 4 to 11, offset and size, and leaves the signatures in place. The red tag then
  // points at the green primary's data and the other way round, with no data moved.
  for (size_t k = 4; k < 12; ++k) std::swap(profile[red + k], profile[green + k]);
  // Renamed too: a profile described as sRGB is taken for sRGB.
  for (size_t at = 0; at + 4 <= profile.size(); ++at)
    if (std::equal(profile.begin() + at, profile.begin() + at + 4, "sRGB")) profile[at] = 'x';
  return profile;
}

zwil::Bitmap paint(int width, int height,
                   const std::function<void(int x, int y, uint8_t* rgba)>& colour, bool hasAlpha) {
  // Bytes the callback leaves alone keep the value `filled` gave them. `hasAlpha` is only a flag
  // on the bitmap; it decides whether saveImage keeps the fourth byte of each pixel.
  zwil::Bitmap bm = zwil::Bitmap::filled(width, height, 0, 0, 0);
  bm.hasAlpha = hasAlpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colour(x, y, bm.pixel(x, y));
  return bm;
}

}  // namespace testing_support
