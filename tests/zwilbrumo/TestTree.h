#pragma once
// A seeded tree of files with known duplicate groups, for end-to-end runs of the tool. The same
// seed always gives the same names and bytes, so a failure can be reproduced.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct TreeShape {
  uint64_t seed = 1;
  int groups = 3;          // sets of identical files
  int minCopies = 2;       // files per set, keeper included
  int maxCopies = 3;
  int uniques = 5;         // files with no twin
  int64_t minSize = 1000;  // bytes per file
  int64_t maxSize = 4000;
  // Files sharing the first 64 KiB with another file but not the rest: they must never group.
  int headTwins = 0;
};

struct TestTree {
  std::filesystem::path root;
  // Each set's paths; the first lies in Documents, the others in Downloads or Pictures.
  std::vector<std::vector<std::filesystem::path>> groups;
  std::vector<std::filesystem::path> uniques;
  int64_t bytes = 0;  // all files together
};

// Writes the tree under `root` (created when missing).
TestTree makeTree(const std::filesystem::path& root, const TreeShape& shape);

// Writes `size` seeded random bytes to `path`, creating parent folders.
void writeRandomFile(const std::filesystem::path& path, uint64_t seed, int64_t size);

}  // namespace testing_support
