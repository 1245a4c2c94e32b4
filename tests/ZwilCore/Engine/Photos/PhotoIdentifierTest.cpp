#include "ZwilCore/Engine/Photos/PhotoIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace zwil;

// Identifiers already in users' catalogues must come out the same: known answers worked out
// apart from the code (SHA-256 of "zwilbrumo photo\0" and the three facts as little-endian
// 64-bit numbers, with the version and variant bits set).
TEST(PhotoIdentifier, KnownAnswers) {
  const struct Case {
    const char* name;
    int64_t device;
    uint64_t inode;
    Date born;
    const char* identifier;
  } cases[] = {
      {"plain", 2049, 131075, dateFromMillis(1700000000123.0),
       "16085D2F-0343-83C5-A006-4BD26DFC081F"},
      {"extremes", -1, std::numeric_limits<uint64_t>::max(), kDistantPast,
       "04699915-4496-8028-A512-4C4B77413B67"},
      {"zeros", 0, 0, dateFromMillis(0), "F7C81583-FEDC-8603-B0D2-F8DB0BB4D90B"},
      {"a date that is no number counts as zero", 0, 0, dateFromMillis(std::nan("")),
       "F7C81583-FEDC-8603-B0D2-F8DB0BB4D90B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(photoIdentifier(c.device, c.inode, c.born), c.identifier) << c.name;
}
