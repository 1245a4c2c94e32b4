// The duplicate finder with similar pictures: reading them needs the image module, so these
// tests run apart from the finder's other tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "support/ImageFiles.h"
#include "support/TempHome.h"

using namespace zwil;
using testing_support::TempHome;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

FindOptions everything() {
  FindOptions options;
  options.scan.includeHidden = true;
  return options;
}

TEST(DuplicateFinder, AnExactGroupOfOneByteComesBeforeASimilarPhotoPair) {
  TempHome home;
  const fs::path dir = home.work();
  // One picture with structure, saved at two sizes: similar, not identical.
  auto picture = [](int w, int h) {
    return testing_support::paint(w, h, [&](int x, int y, uint8_t* rgba) {
      const int cx = x * 64 / w, cy = y * 64 / h;
      rgba[0] = static_cast<uint8_t>((cx * 4 + ((cx / 8 + cy / 8) % 2) * 90) % 256);
      rgba[1] = static_cast<uint8_t>((cy * 3 + cx) % 256);
      rgba[2] = static_cast<uint8_t>(((cx ^ cy) * 5) % 256);
      rgba[3] = 255;
    });
  };
  testing_support::saveImage(picture(640, 480), (dir / "big.jpg").string(), 0, 95);
  testing_support::saveImage(picture(320, 240), (dir / "small.jpg").string(), 0, 80);
  writeFile(dir / "x1.txt", "x");
  writeFile(dir / "x2.txt", "x");

  FindOptions options = everything();
  options.similarImages = true;
  const ScanResult result = DuplicateFinder::find({dir.string()}, options);
  ASSERT_EQ(result.groups.size(), 2u);
  EXPECT_EQ(result.groups[0].kind, DupGroup::Kind::exact);
  EXPECT_EQ(result.groups[0].reclaimBytes(), 1);
  EXPECT_EQ(result.groups[1].kind, DupGroup::Kind::similar);
  EXPECT_GT(result.groups[1].reclaimBytes(), 1);
  EXPECT_EQ(result.groups[0].id, 1);
  EXPECT_EQ(result.groups[1].id, 2);
}

}  // namespace
