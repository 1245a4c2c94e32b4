// Byte and date texts of the actions.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ZwilCore/Actions/ByteFormat.h"
#include "ZwilCore/Actions/DateText.h"

using namespace zwil;

TEST(FormatBytes, Table) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  // Units are decimal: KB is whole, MB keeps one decimal, larger units two, and trailing zeros go.
  // Halves round away from zero, so 1,250,000 gives 1.3 MB and -1,500 gives -2 KB. 1,005,000,000
  // needs care, since the double nearest 1.005 lies just below it and plain two-decimal printing
  // gives 1.00. The smallest int64_t has no positive counterpart, so its sign cannot simply be
  // flipped.
  const Case cases[] = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {999, "999 bytes"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {524288, "524 KB"},
      {999499, "999 KB"},
      {999500, "1 MB"},  // rounds to 1000 KB, so the next unit
      {1000000, "1 MB"},
      {1048576, "1 MB"},
      {1234567, "1.2 MB"},
      {1250000, "1.3 MB"},
      {10'000'000, "10 MB"},
      {999'949'999, "999.9 MB"},
      {999'950'000, "1 GB"},
      {1'234'567'890, "1.23 GB"},
      {1'500'000'000, "1.5 GB"},
      {1'005'000'000, "1.01 GB"},
      {2'000'000'000'000, "2 TB"},
      {3'456'000'000'000'000, "3.46 PB"},
      {std::numeric_limits<int64_t>::max(), "9.22 EB"},
      {-1, "-1 byte"},
      {-1500, "-2 KB"},
      {std::numeric_limits<int64_t>::min(), "-9.22 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatBytes(c.bytes), c.text) << c.bytes;
}

namespace {

// Runs the date cases in a fixed zone and restores the process's own afterwards.
class InZone {
 public:
  explicit InZone(const char* zone) {
    // The value is copied because setenv may invalidate the pointer getenv returned. An unset TZ
    // leaves saved_ empty, which makes the destructor unset it again.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

Date utc(int64_t seconds) { return dateFromMillis(static_cast<double>(seconds) * 1000.0); }

}  // namespace

TEST(DateText, EnUsRenderingsInTheLocalZone) {
  InZone zone("UTC");
  struct Case {
    Date date;
    const char* numeric;
    const char* abbreviated;
  };
  // The fractional case lies 999.9 ms into the same minute, and 12:00:59 PM prints as 12:00 PM:
  // seconds are cut off, not rounded.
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
    InZone zone("ICT-7");  // UTC+7 as a POSIX rule, so no zone database is needed
    EXPECT_EQ(numericDateTime(utc(1797433440)), "12/16/2026, 10:04 PM");
  }
  // The inner block has ended, so the first zone is already restored before this one saves TZ.
  // Dates beyond either end are clamped to years 1 and 9999.
  InZone zone("UTC");
  EXPECT_EQ(numericDateTime(dateFromMillis(1e300)), "12/31/9999, 11:59 PM");
  EXPECT_EQ(numericDateTime(dateFromMillis(-1e300)), "1/1/1, 12:00 AM");
}
