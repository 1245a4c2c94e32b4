#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/WalkStats.h"

using namespace zwil;
using nlohmann::json;

TEST(WalkStatsCodec, LenientReadingStrictTypes) {
  EXPECT_EQ(codec::decodeWalkStats(json::object()), WalkStats{});
  WalkStats three;
  three.files = 3;
  EXPECT_EQ(codec::decodeWalkStats(json{{"files", 3}}), three);
  EXPECT_EQ(codec::decodeWalkStats(json{{"files", nullptr}, {"missingRoots", nullptr}}),
            WalkStats{});
  EXPECT_THROW(codec::decodeWalkStats(json{{"files", "3"}}), CodecError);
  EXPECT_THROW(codec::decodeWalkStats(json{{"projectFolders", {1}}}), CodecError);

  WalkStats full;
  full.hardlinks = 2;
  full.unreadableFolders = {"/a", "/b"};
  full.missingRoots = {"/gone"};
  json j = codec::encode(full);
  EXPECT_EQ(j.size(), 12u);
  EXPECT_EQ(codec::decodeWalkStats(j), full);
}
