#pragma once
// Writes small test pictures to real files (format from the file name's extension).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Similar/Bitmap.h"

namespace testing_support {

// `orientation` 1 to 8 is stored as the EXIF orientation tag (JPEG); 0 stores none. A non-empty
// `iccProfile` is embedded as the picture's colour profile, a non-empty `createDate` (ISO 8601,
// as XMP writes it) as the picture's XMP xmp:CreateDate (JPEG and PNG).
void saveImage(const zwil::Bitmap& bitmap, const std::string& path, int orientation = 0,
               int quality = 90, const std::vector<uint8_t>& iccProfile = {},
               const std::string& createDate = {});

// libvips' sRGB profile; with `swapRedGreen` its red and green primaries trade places, so that
// under it stored red means green.
std::vector<uint8_t> srgbProfile(bool swapRedGreen);

// A bitmap whose every pixel comes from `colour(x, y, rgba)`.
zwil::Bitmap paint(int width, int height,
                   const std::function<void(int x, int y, uint8_t* rgba)>& colour,
                   bool hasAlpha = false);

}  // namespace testing_support
