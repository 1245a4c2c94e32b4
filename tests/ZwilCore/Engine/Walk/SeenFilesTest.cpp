#include <gtest/gtest.h>

#include "ZwilCore/Engine/Walk/SeenFiles.h"

using zwil::DeviceInode;

TEST(SeenFiles, EachPairOnceAcrossGrowth) {
  zwil::SeenFiles seen;
  // Far past the initial table, with pairs that differ only in device or only in inode.
  for (uint64_t i = 0; i < 100000; ++i) {
    ASSERT_TRUE(seen.insert({i % 7, i}));
    ASSERT_TRUE(seen.insert({(i % 7) + 64, i}));
  }
  for (uint64_t i = 0; i < 100000; i += 997) {
    EXPECT_FALSE(seen.insert({i % 7, i}));
    EXPECT_FALSE(seen.insert({(i % 7) + 64, i}));
  }
  EXPECT_TRUE(seen.insert({1ull << 40, 5}));
  // Inode 0 and the highest inodes, on a device met only now, each once.
  for (uint64_t inode : {0ull, ~0ull, 1ull << 63, (1ull << 63) + 1}) {
    EXPECT_TRUE(seen.insert({9, inode})) << inode;
    EXPECT_FALSE(seen.insert({9, inode})) << inode;
    EXPECT_TRUE(seen.insert({10, inode})) << inode;
  }
}
