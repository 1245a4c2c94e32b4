/*
 * Builds a photo folder under a given root and fills it with generated pictures. The constructor
 * fixes the folder, the environment variable and one creation date, then creates the folder and
 * writes the access grant. Pictures are painted from a seed and saved with that date, and copies
 * duplicate the files already there.
 */
#include "support/PictureLibrary.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "Platform/PhotoGrant.h"
#include "support/ImageFiles.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Now in UTC as XMP writes a date: "2026-12-18T01:02:03.456Z".
std::string xmpNow() {
  // One clock reading gives both the seconds and the milliseconds, so the two parts belong to the
  // same moment.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace

// The variable takes its value from folder_, which is declared first and so already built.
PictureLibrary::PictureLibrary(const fs::path& root)
    : folder_(root / "Pictures"),
      variable_("ZWILBRUMO_PHOTOS_LIBRARY", folder_.c_str()),
      createDate_(xmpNow()) {
  fs::create_directories(folder_);
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
}

PictureLibrary::~PictureLibrary() = default;

std::string PictureLibrary::picture(const std::string& name, int seed, int width, int height) const {
  // An 8 × 6 grid of blocks in colours drawn from the seed.
  std::mt19937 random(static_cast<unsigned>(seed) * 7919u + 17u);
  uint8_t colours[48][3];
  for (auto& c : colours)
    for (auto& v : c) v = static_cast<uint8_t>(random() % 256);
  const zwil::Bitmap bitmap = paint(width, height, [&](int x, int y, uint8_t* rgba) {
    // At 320 × 240, pixel (100, 50) lies in row 50*6/240 = 1 and column 100*8/320 = 2, so it takes
    // colour 1*8+2 = 10.
    const auto& c = colours[(y * 6 / height) * 8 + (x * 8 / width)];
    rgba[0] = c[0];
    rgba[1] = c[1];
    rgba[2] = c[2];
    rgba[3] = 255;
  });
  const fs::path path = folder_ / name;
  // A name may hold subfolders; they are made here, whereas copy() needs its target folder to
  // exist.
  fs::create_directories(path.parent_path());
  saveImage(bitmap, path.string(), 0, 90, {}, createDate_);
  return path.string();
}

std::string PictureLibrary::copy(const std::string& from, const std::string& to) const {
  const fs::path path = folder_ / to;
  fs::copy_file(folder_ / from, path, fs::copy_options::overwrite_existing);
  return path.string();
}

void PictureLibrary::twoGroups() const {
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  picture("b.png", 2);
  copy("b.png", "b copy.png");
  copy("b.png", "b copy 2.png");
  picture("c.jpg", 3);
}

}  // namespace testing_support
