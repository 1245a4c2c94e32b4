// libvips behind the plain C table of ImageModule.h. Built as its own loadable module so that
// only runs that read images map libvips.

#include "ZwilImage/ImageModule.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <vips/vips.h>
// After vips.h, which it needs; vips.h leaves it out.
#include <vips/vector.h>

namespace {

void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void copyError(const char* text, char* error, size_t capacity) {
  if (!error || capacity == 0) return;
  std::strncpy(error, text ? text : "", capacity - 1);
  error[capacity - 1] = '\0';
}

// Many small jobs run on the engine's own threads, so libvips keeps no operation cache and
// starts no threads of its own. Its warnings about damaged files would only clutter standard
// error: a damaged file simply gives no print.
//
// Its vector path is switched off before any operation is built. With no cache, every shrink
// compiles its own liborc program on the reader thread and frees it when done; liborc before
// 0.4.34 (0.4.33 in Debian 12) frees and merges code chunks without its lock while another
// thread splits them, which corrupts its chunk list and the heap. For 64-pixel prints the plain
// C path is also faster than compiling a program per picture.
int start(char* error, size_t capacity) {
  if (vips_init("zwilbrumo") != 0) {
    copyError(vips_error_buffer(), error, capacity);
    vips_error_clear();
    return 1;
  }
  vips_vector_set_enabled(FALSE);
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                    dropMessage, nullptr);
  return 0;
}

class Image {
 public:
  Image() = default;
  ~Image() {
    if (p_) g_object_unref(p_);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  VipsImage** out() { return &p_; }
  VipsImage* get() const { return p_; }

 private:
  VipsImage* p_ = nullptr;
};

// A failed call leaves its message in libvips' process-wide error buffer; nobody reads it.
int failed() {
  vips_error_clear();
  return 1;
}

// Largest picture that gets a print, in pixels (256 MP): above the 200 MP of today's largest
// camera sensors and the 240 MP of pixel-shift composites, while a tiny file claiming more (a
// 124-byte SVG can claim 200,000 px a side) would take minutes and gigabytes to shrink.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// libvips refuses a vector load scale below this and would then render at full size.
constexpr double kMinVectorScale = 0.001;

bool startsWith(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The loader libvips picks for the file's content, whatever its name says; null when none.
const char* loaderOf(const char* path) {
  const char* loader = vips_foreign_find_load(path);
  if (!loader) vips_error_clear();
  return loader;
}

// True when the header's pixel size can be shrunk to `maxSide` at a bounded cost: at most
// kMaxPixels, and for vector pictures (drawn at whatever size is asked) small enough that the
// drawing itself is shrunk.
bool withinBounds(const char* path, const char* loader, int32_t maxSide) {
  Image header;
  *header.out() = vips_image_new_from_file(path, nullptr);
  if (!header.get()) return false;
  const int64_t width = vips_image_get_width(header.get());
  const int64_t height = vips_image_get_height(header.get());
  if (width < 1 || height < 1 || width > kMaxPixels / height) return false;
  const bool vector =
      startsWith(loader, "VipsForeignLoadSvg") || startsWith(loader, "VipsForeignLoadPdf");
  return !vector || static_cast<double>(maxSide) / static_cast<double>(std::max(width, height)) >=
                        kMinVectorScale;
}

uint32_t bigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// True when the profile's description names sRGB (as ASCII, or as UTF-16 in version 4
// profiles). Most camera JPEGs carry such a profile; converting sRGB to sRGB would only cost
// time (a colour transform is built per call).
bool describesSrgb(const uint8_t* icc, size_t size) {
  if (size < 132) return false;
  const uint32_t count = bigEndian32(icc + 128);
  for (uint32_t i = 0; i < count && 132 + 12 * static_cast<size_t>(i) + 12 <= size; ++i) {
    const uint8_t* entry = icc + 132 + 12 * static_cast<size_t>(i);
    if (std::memcmp(entry, "desc", 4) != 0) continue;
    const size_t offset = bigEndian32(entry + 4);
    const size_t length = bigEndian32(entry + 8);
    if (offset > size || length > size - offset) return false;
    const std::string_view text(reinterpret_cast<const char*>(icc + offset), length);
    using namespace std::string_view_literals;
    return text.find("sRGB"sv) != std::string_view::npos ||
           text.find("\0s\0R\0G\0B"sv) != std::string_view::npos;
  }
  return false;
}

// A colour picture that carries a profile (Display P3 phone photos, Adobe RGB) converted to sRGB
// on the small thumbnail, so it compares with its sRGB exports. Pictures without a profile are
// taken as sRGB and left alone: libvips' own export option would push them through the profile
// too and shift pure colours.
VipsImage* colourManaged(VipsImage* image, Image& managed) {
  if (!vips_image_get_typeof(image, VIPS_META_ICC_NAME) || vips_image_get_bands(image) < 3 ||
      vips_image_guess_interpretation(image) == VIPS_INTERPRETATION_CMYK) {
    return image;
  }
  const void* icc = nullptr;
  size_t iccSize = 0;
  if (vips_image_get_blob(image, VIPS_META_ICC_NAME, &icc, &iccSize) != 0) {
    vips_error_clear();
    return image;
  }
  if (describesSrgb(static_cast<const uint8_t*>(icc), iccSize)) return image;
  if (vips_icc_transform(image, managed.out(), "srgb", "embedded", TRUE, "intent",
                         VIPS_INTENT_RELATIVE, nullptr) != 0) {
    vips_error_clear();
    return image;
  }
  return managed.get();
}

// Our 8-bit RGBA form of a decoded thumbnail of 1 to 4 bands.
int toPicture(VipsImage* decoded, ZwilImagePicture* out) {
  Image managed;
  VipsImage* image = colourManaged(decoded, managed);
  Image srgb;
  VipsImage* in = image;
  const VipsInterpretation space = vips_image_guess_interpretation(image);
  if (space != VIPS_INTERPRETATION_sRGB || vips_image_get_format(image) != VIPS_FORMAT_UCHAR) {
    if (vips_colourspace(image, srgb.out(), VIPS_INTERPRETATION_sRGB, "source_space", space,
                         nullptr) == 0) {
      in = srgb.get();
    } else {
      vips_error_clear();
    }
  }
  Image bytes;
  if (vips_cast_uchar(in, bytes.out(), nullptr) != 0) return failed();
  const int bands = vips_image_get_bands(bytes.get());
  if (bands < 1 || bands > 4) return 1;
  size_t length = 0;
  void* raw = vips_image_write_to_memory(bytes.get(), &length);
  if (!raw) return failed();
  const int width = vips_image_get_width(bytes.get());
  const int height = vips_image_get_height(bytes.get());
  const auto* src = static_cast<const uint8_t*>(raw);
  const size_t pixels = static_cast<size_t>(width) * height;
  if (length != pixels * bands) {
    g_free(raw);
    return 1;
  }
  // malloc, not new: the buffer crosses a C boundary and no exception may leave this module.
  auto* rgba = static_cast<uint8_t*>(std::malloc(pixels > 0 ? pixels * 4 : 1));
  if (!rgba) {
    g_free(raw);
    return 1;
  }
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* s = src + i * bands;
    uint8_t* d = rgba + i * 4;
    if (bands <= 2) {
      d[0] = d[1] = d[2] = s[0];
      d[3] = bands == 2 ? s[1] : 255;
    } else {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = bands == 4 ? s[3] : 255;
    }
  }
  g_free(raw);
  *out = ZwilImagePicture{width, height, bands == 2 || bands == 4, rgba, pixels * 4};
  return 0;
}

int thumbnail(const char* path, int32_t maxSide, ZwilImagePicture* out) {
  if (!path || !out || maxSide < 1) return 1;
  const char* loader = loaderOf(path);
  if (!loader || !withinBounds(path, loader, maxSide)) return failed();
  Image thumb;
  if (startsWith(loader, "VipsForeignLoadHeif")) {
    // libvips would take a HEIF file's embedded thumbnail; that one may predate an edit of the
    // photo, so the print is drawn from the image itself.
    Image full;
    if (vips_heifload(path, full.out(), "thumbnail", FALSE, "fail_on", VIPS_FAIL_ON_TRUNCATED,
                      nullptr) != 0 ||
        vips_thumbnail_image(full.get(), thumb.out(), maxSide, "height", maxSide, "size",
                             VIPS_SIZE_DOWN, nullptr) != 0) {
      return failed();
    }
  } else if (vips_thumbnail(path, thumb.out(), maxSide, "height", maxSide, "size", VIPS_SIZE_DOWN,
                            "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr) != 0) {
    return failed();
  }
  return toPicture(thumb.get(), out);
}

void freePicture(ZwilImagePicture* picture) {
  if (!picture) return;
  std::free(picture->rgba);
  picture->rgba = nullptr;
  picture->size = 0;
}

int pixelSize(const char* path, int64_t* width, int64_t* height) {
  if (!path || !width || !height) return 1;
  Image header;
  *header.out() = vips_image_new_from_file(path, nullptr);
  if (!header.get()) return failed();
  *width = vips_image_get_width(header.get());
  *height = vips_image_get_height(header.get());
  return 0;
}

void threadEnd() { vips_thread_shutdown(); }

const ZwilImageApi kApi{kZwilImageVersion, start, thumbnail, freePicture, pixelSize, threadEnd};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ZwilImageApi* zwil_image_api() {
  return &kApi;
}
