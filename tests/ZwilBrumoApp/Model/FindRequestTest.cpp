// The engine options a scan is started with, from the window's two options.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ZwilBrumoApp/Model/FindRequest.h"

namespace {

// A mebibyte is 1048576 bytes, so 1/3 gives 349525.33 and is cut to 349525. Converting NaN or an
// out-of-range double to int64_t is undefined in C++, hence the expected 0 and limits.
TEST(FindRequestTest, MinimumSizeIsMebibytesTruncatedAndClamped) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    const char* name;
    // 8796093022208 is 2^43, and times 2^20 that is 2^63, one more than kMax. Doubles just below
    // 2^63 lie 1024 apart, so taking off 1/1024 MiB gives the largest one that still fits.
    double mib;
    int64_t bytes;
  } cases[] = {
      {"half", 0.5, 524288},
      {"zero", 0.0, 0},
      {"negative", -2.0, -2097152},
      {"fraction truncated toward zero", 1.0 / 3.0, 349525},
      {"negative fraction truncated toward zero", -1.0 / 3.0, -349525},
      {"not a number", std::nan(""), 0},
      {"infinity", std::numeric_limits<double>::infinity(), kMax},
      {"minus infinity", -std::numeric_limits<double>::infinity(), kMin},
      {"exactly 2^63 bytes", 8796093022208.0, kMax},
      {"the largest double below 2^63 bytes", 8796093022208.0 - 1.0 / 1024, 9223372036854774784},
      {"exactly -2^63 bytes", -8796093022208.0, kMin},
      {"beyond the range", 1e300, kMax},
      {"below the range", -1e300, kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(zwil::minimumBytes(c.mib), c.bytes) << c.name;
}

// Whole structs are compared, starting from a default one, so a change to another compared field
// fails too.
TEST(FindRequestTest, OnlySimilarAndMinimumSizeDifferFromTheDefaults) {
  zwil::FindOptions expected;
  expected.similarImages = true;
  expected.scan.minSize = 524288;
  EXPECT_EQ(zwil::findOptions(true, 0.5), expected);
  expected.similarImages = false;
  expected.scan.minSize = 0;
  EXPECT_EQ(zwil::findOptions(false, 0.0), expected);
}

}  // namespace
