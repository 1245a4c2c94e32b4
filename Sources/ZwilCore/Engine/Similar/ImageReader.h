#pragma once
// Reading image files for fingerprints: a small thumbnail decoded straight from the file, and the
// pixel size from the header alone. libvips lives in a module (libzwilimage.so) loaded and started
// once per process on first use, from the program's own folder; each thread that used it releases
// its share when it ends. Without the module every read gives nothing.
// Thread-safe: calls may run on any number of threads at once.

#include <cstdint>
#include <optional>
#include <string>

#include "ZwilCore/Engine/Similar/Bitmap.h"

namespace zwil::ImageReader {

// The picture of `path` shrunk so that its longer side is at most `maxSide` (never enlarged),
// with the file's orientation applied, in sRGB. A damaged or truncated file, or one that is not
// an image, gives nothing.
std::optional<Bitmap> thumbnail(const std::string& path, int maxSide);

struct PixelSize {
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The stored pixel size of image 0, read from the header without decoding; nothing when the file
// cannot be opened as an image.
std::optional<PixelSize> pixelSize(const std::string& path);

// Loads the image module if it is not loaded yet; false when images cannot be read here.
bool ready();

// Why images cannot be read in this process (the image module did not load or start); empty
// while it works or before the first read. Never loads the module itself.
std::string unavailableReason();

}  // namespace zwil::ImageReader
