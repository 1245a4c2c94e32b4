// The shared records' defaults and names.

#include <gtest/gtest.h>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanOptions.h"
#include "ZwilCore/Engine/ZwilError.h"

using namespace zwil;

// Pins what a default-built ScanOptions holds, that a ZwilError gives its message back unchanged,
// and that kindFromRaw is case-sensitive: "video" names a kind, "Video" yields no value.
TEST(EngineRecords, DefaultsAndErrors) {
  ScanOptions o;
  EXPECT_EQ(o.minSize, 1);
  EXPECT_FALSE(o.kinds.has_value());
  EXPECT_FALSE(o.includeHidden);
  EXPECT_FALSE(o.includeProjects);
  EXPECT_TRUE(o.exclude.empty());
  EXPECT_STREQ(ZwilError("Scan cancelled.").what(), "Scan cancelled.");
  EXPECT_EQ(kindFromRaw("video"), FileEntry::Kind::video);
  EXPECT_FALSE(kindFromRaw("Video").has_value());
}
