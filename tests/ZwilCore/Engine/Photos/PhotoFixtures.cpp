/*
 * Builds a throwaway photo library on disk for tests that need real files. A PhotoHome comes
 * first, because it makes the Pictures folder and records the access grant. Tests then write
 * generated pictures into it, tag them in one batch or give them a rating sidecar, and look up the
 * assets that come back by file name.
 */
#include "PhotoFixtures.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/PhotoGrant.h"
#include "support/ImageFiles.h"
#include "support/Subprocess.h"

namespace testing_support {

PhotoHome::PhotoHome() : library(home.root() / "home/Pictures") {
  std::filesystem::create_directories(library);
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
}

PhotoHome::~PhotoHome() = default;

zwil::Bitmap scene(int seed, int width, int height) {
  // A 6 × 4 grid of blocks whose colours come from the seed: strong structure for the hash and
  // colour for the grid.
  auto colour = [seed](int bx, int by, int channel) {
    // Each input has its own multiplier, so swapping block column and row changes the value before
    // the bits are mixed.
    uint32_t v = static_cast<uint32_t>(seed * 7919 + bx * 104729 + by * 1299709 + channel * 15485863);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return static_cast<uint8_t>(v & 0xff);
  };
  return paint(width, height, [&](int x, int y, uint8_t* rgba) {
    // Scales the pixel to a block column from 0 to 5: at width 320, x = 319 gives 1914 / 320 = 5.
    const int bx = x * 6 / width;
    const int by = y * 4 / height;
    for (int c = 0; c < 3; ++c) rgba[c] = colour(bx, by, c);
    rgba[3] = 255;
  });
}

std::string writePhoto(const std::string& path, int seed, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  saveImage(scene(seed, width, height), path);
  return path;
}

bool canTag() { return findInPath("exiftool").has_value(); }

void tag(const std::vector<std::pair<std::string, std::vector<std::string>>>& files) {
  std::vector<std::string> argv{"exiftool", "-q", "-q", "-overwrite_original", "-m"};
  bool first = true;
  for (const auto& [file, args] : files) {
    // The separator goes only between files: two entries give args, file, -execute, args, file.
    if (!first) argv.push_back("-execute");
    first = false;
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file);
  }
  const ProcessResult r = runProcess(argv);
  if (r.exitCode != 0) throw std::runtime_error("exiftool failed: " + r.err);
}

void writeSidecar(const std::string& path, int rating) {
  writeFile(path,
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
            "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='" +
                std::to_string(rating) + "'/></rdf:RDF></x:xmpmeta>\n");
}

std::map<std::string, zwil::PhotoAsset> byName(const std::vector<zwil::PhotoAsset>& assets) {
  std::map<std::string, zwil::PhotoAsset> out;
  // On a repeated name the test is marked failed but goes on, and the map keeps the first asset.
  for (const zwil::PhotoAsset& a : assets)
    EXPECT_TRUE(out.emplace(a.filename, a).second) << "two photos named " << a.filename;
  return out;
}

}  // namespace testing_support
