// Byte texts: English for the tool and the agents, the window's language for the window.

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "OstraCore/ByteFormat.h"

using namespace ostra;

// English by default; Vietnamese has no plural and writes a decimal comma, with the same units
// and rounding.
TEST(FormatBytes, Table) {
  struct Case {
    int64_t bytes;
    const char* english;
    const char* vietnamese;
  };
  const Case cases[] = {
      {0, "Zero KB", "0 KB"},
      {1, "1 byte", "1 byte"},
      {2, "2 bytes", "2 byte"},
      {220, "220 bytes", "220 byte"},
      {999, "999 bytes", "999 byte"},
      {1000, "1 KB", "1 KB"},
      {1499, "1 KB", "1 KB"},
      {1500, "2 KB", "2 KB"},
      {524288, "524 KB", "524 KB"},
      {999499, "999 KB", "999 KB"},
      {999500, "1 MB", "1 MB"},  // rounds to 1000 KB, so the next unit
      {1000000, "1 MB", "1 MB"},
      {1048576, "1 MB", "1 MB"},
      {1234567, "1.2 MB", "1,2 MB"},
      {1250000, "1.3 MB", "1,3 MB"},
      {10'000'000, "10 MB", "10 MB"},
      {999'949'999, "999.9 MB", "999,9 MB"},
      {999'950'000, "1 GB", "1 GB"},
      {1'234'567'890, "1.23 GB", "1,23 GB"},
      {1'500'000'000, "1.5 GB", "1,5 GB"},
      {1'005'000'000, "1.01 GB", "1,01 GB"},
      {2'000'000'000'000, "2 TB", "2 TB"},
      {3'456'000'000'000'000, "3.46 PB", "3,46 PB"},
      {std::numeric_limits<int64_t>::max(), "9.22 EB", "9,22 EB"},
      {-1, "-1 byte", "-1 byte"},
      {-1500, "-2 KB", "-2 KB"},
      {std::numeric_limits<int64_t>::min(), "-9.22 EB", "-9,22 EB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatBytes(c.bytes), c.english) << c.bytes;
    EXPECT_EQ(formatBytes(c.bytes, ByteTextLanguage::english), c.english) << c.bytes;
    EXPECT_EQ(formatBytes(c.bytes, ByteTextLanguage::vietnamese), c.vietnamese) << c.bytes;
  }
}
