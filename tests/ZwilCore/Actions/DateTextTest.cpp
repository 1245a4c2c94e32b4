// The date texts of the actions, in fixed time zones.

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "ZwilCore/Actions/DateText.h"
#include "support/ScopedZone.h"

using namespace zwil;

namespace {

// Whole seconds stay exact here: a double holds integers up to 2^53, far above these millisecond
// counts.
Date utc(int64_t seconds) { return dateFromMillis(static_cast<double>(seconds) * 1000.0); }

}  // namespace

TEST(DateText, EnUsRenderingsInTheLocalZone) {
  testing_support::ScopedZone zone("UTC");
  struct Case {
    Date date;
    const char* numeric;
    const char* abbreviated;
  };
  // Seconds are cut off, not rounded: noon plus 59 s still reads 12:00 PM. Midnight and noon both
  // print hour 12, and year 1 gets no padding.
  const Case cases[] = {
      {utc(1797433440), "12/16/2026, 3:04 PM", "Dec 16, 2026 at 3:04 PM"},
      {dateFromMillis(1797433440999.9), "12/16/2026, 3:04 PM", "Dec 16, 2026 at 3:04 PM"},
      {utc(1767225600), "1/1/2026, 12:00 AM", "Jan 1, 2026 at 12:00 AM"},
      {utc(1767268800 + 59), "1/1/2026, 12:00 PM", "Jan 1, 2026 at 12:00 PM"},
      {utc(1751328000 - 60), "6/30/2025, 11:59 PM", "Jun 30, 2025 at 11:59 PM"},
      {kDistantPast, "1/1/1, 12:00 AM", "Jan 1, 1 at 12:00 AM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numericDateTime(c.date), c.numeric);
    EXPECT_EQ(abbreviatedDateTime(c.date), c.abbreviated);
  }
}

TEST(DateText, FollowsTheProcessZoneAndSurvivesAbsurdValues) {
  {
    // POSIX offsets count west of Greenwich as positive, so -7 means seven hours ahead: 15:04 UTC
    // becomes 10:04 PM.
    testing_support::ScopedZone zone(
        "ICT-7");  // UTC+7 as a POSIX rule, so no zone database is needed
    EXPECT_EQ(numericDateTime(utc(1797433440)), "12/16/2026, 10:04 PM");
  }
  testing_support::ScopedZone zone("UTC");
  // 1e300 does not fit in any 64-bit integer, so out-of-range dates must clamp to the last minute
  // of year 9999 or the first of year 1.
  EXPECT_EQ(numericDateTime(dateFromMillis(1e300)), "12/31/9999, 11:59 PM");
  EXPECT_EQ(numericDateTime(dateFromMillis(-1e300)), "1/1/1, 12:00 AM");
}
