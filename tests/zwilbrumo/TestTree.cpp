/*
 * Writes a reproducible tree of files and records what it wrote, so a test can compare the tool's
 * findings with known groups. One generator, seeded from the shape, supplies sizes, copy counts
 * and contents in turn. An added, removed or reordered draw therefore changes everything generated
 * after it.
 */
#include "TestTree.h"

#include <random>

#include "support/TempHome.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

const char* const kExtensions[] = {".txt", ".pdf", ".jpg", ".mp4", ".mp3", ".zip"};

std::string randomBytes(std::mt19937_64& rng, int64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // Each draw fills up to eight bytes, lowest byte first whatever the host's byte order. A size of
  // 10 takes two draws and uses two bytes of the second.
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    uint64_t word = rng();
    for (std::size_t k = 0; k < 8 && i + k < bytes.size(); ++k)
      bytes[i + k] = static_cast<char>((word >> (8 * k)) & 0xff);
  }
  return bytes;
}

int64_t between(std::mt19937_64& rng, int64_t low, int64_t high) {
  return std::uniform_int_distribution<int64_t>(low, high)(rng);
}

}  // namespace

void writeRandomFile(const fs::path& path, uint64_t seed, int64_t size) {
  std::mt19937_64 rng(seed);
  writeFile(path, randomBytes(rng, size));
}

TestTree makeTree(const fs::path& root, const TreeShape& shape) {
  std::mt19937_64 rng(shape.seed);
  TestTree tree;
  tree.root = root;
  fs::create_directories(root);
  for (int g = 0; g < shape.groups; ++g) {
    std::string ext = kExtensions[g % 6];
    std::string stem = "file-" + std::to_string(g + 1);
    std::string bytes = randomBytes(rng, between(rng, shape.minSize, shape.maxSize));
    auto copies = static_cast<int>(between(rng, shape.minCopies, shape.maxCopies));
    std::vector<fs::path> set;
    set.push_back(root / "Documents" / (stem + ext));
    for (int c = 1; c < copies; ++c) {
      // Four copies of the first set become Documents/file-1.txt, Downloads/file-1 (1).txt,
      // Pictures/old/file-1 copy 2.txt and Downloads/file-1 (3).txt.
      if (c % 2 == 1) set.push_back(root / "Downloads" / (stem + " (" + std::to_string(c) + ")" + ext));
      else set.push_back(root / "Pictures" / "old" / (stem + " copy " + std::to_string(c) + ext));
    }
    for (const auto& p : set) writeFile(p, bytes);
    tree.bytes += static_cast<int64_t>(bytes.size()) * copies;
    // `set` is moved from here, so its files must be written before this.
    tree.groups.push_back(std::move(set));
  }
  for (int u = 0; u < shape.uniques; ++u) {
    fs::path p = root / "Documents" / "unique" / ("note-" + std::to_string(u + 1) + ".txt");
    std::string bytes = randomBytes(rng, between(rng, shape.minSize, shape.maxSize));
    writeFile(p, bytes);
    tree.bytes += static_cast<int64_t>(bytes.size());
    tree.uniques.push_back(p);
  }
  constexpr int64_t kHead = 64 * 1024;
  for (int h = 0; h < shape.headTwins; ++h) {
    std::string bytes = randomBytes(rng, kHead + 100);
    fs::path a = root / "Videos" / ("clip-" + std::to_string(h + 1) + "a.mov");
    fs::path b = root / "Videos" / ("clip-" + std::to_string(h + 1) + "b.mov");
    writeFile(a, bytes);
    // XOR with a nonzero value always changes the byte, so the twins have equal size (65,636
    // bytes) and differ only in their last byte, well past the shared head.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
    writeFile(b, bytes);
    tree.bytes += 2 * static_cast<int64_t>(bytes.size());
    tree.uniques.push_back(a);
    tree.uniques.push_back(b);
  }
  return tree;
}

}  // namespace testing_support
