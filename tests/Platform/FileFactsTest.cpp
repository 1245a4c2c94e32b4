/*
 * Checks the facts read for one path against files whose size, type and times the tests set up or
 * read again with lstat. It covers following a link or not, exact nanosecond times, and the two
 * conversions that turn a timespec and a device number into the recorded form. The conversions
 * also run on literal tables, which reach values a real file would rarely have.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/FileFacts.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

TEST(FileFacts, LinksAndTimes) {
  testing_support::TempHome home;
  fs::path file = home.work() / "f.bin";
  testing_support::writeFile(file, "12345");
  fs::create_symlink(file, home.work() / "link");

  platform::FileFacts facts;
  // Without the third argument the link itself is described; passing true describes the file it
  // points to.
  ASSERT_EQ(platform::fileFacts((home.work() / "link").string(), facts), 0);
  EXPECT_EQ(facts.type, platform::FileType::symlink);
  ASSERT_EQ(platform::fileFacts((home.work() / "link").string(), facts, true), 0);
  EXPECT_EQ(facts.type, platform::FileType::regular);
  EXPECT_EQ(facts.size, 5u);
  EXPECT_EQ(facts.links, 1u);
  ASSERT_TRUE(facts.modifiedMillis.has_value());
  // Not every file system reports a creation time, so its absence is no failure. Where there is
  // one, a second of slack is allowed against the modification time.
  if (facts.createdMillis) {
    EXPECT_LE(*facts.createdMillis, *facts.modifiedMillis + 1000);
  }
  EXPECT_EQ(platform::fileFacts((home.work() / "none").string(), facts), ENOENT);
}

// The statx times and the stat times of one file name the same instants, to the nanosecond: a
// mover compares what the walk recorded through one with what it sees through the other.
TEST(FileFacts, ExactTimesAgreeWithStat) {
  testing_support::TempHome home;
  const fs::path file = home.work() / "f.bin";
  testing_support::writeFile(file, "12345");
  // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets a
  // modification time with a nonzero nanosecond part, so any rounding would show.
  const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 123'456'789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  platform::FileFacts facts;
  ASSERT_EQ(platform::fileFacts(file.string(), facts), 0);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  ASSERT_TRUE(facts.exactTimes);
  EXPECT_EQ(facts.exactTimes->modifiedNs, 1'600'000'000'123'456'789LL);
  // The change time is set by the kernel and cannot be chosen through utimensat, so the expected
  // value has to come from lstat.
  EXPECT_EQ(facts.exactTimes->changedNs, platform::timestampNanos(st.st_ctim));
  EXPECT_EQ(*facts.exactTimes, platform::exactTimesOf(st));
  EXPECT_EQ(*facts.modifiedMillis, platform::timestampMillis(st.st_mtim));
  EXPECT_EQ(platform::recordedDevice(facts.device), platform::recordedDevice(st.st_dev));
}

TEST(FileFacts, TimesAndDevicesAsRecorded) {
  struct TimeCase {
    timespec t;
    int64_t nanos;
  };
  const TimeCase times[] = {
      {{0, 0}, 0},
      {{1, 1}, 1'000'000'001},
      {{-1, 500'000'000}, -500'000'000},  // before 1970: seconds down, nanoseconds up
      {{1'700'000'000, 999'999'999}, 1'700'000'000'999'999'999},
  };
  for (const TimeCase& c : times) {
    EXPECT_EQ(platform::timestampNanos(c.t), c.nanos) << c.nanos;
    // Milliseconds keep their fraction: {1, 1} gives 1000.000001. The comparison of doubles is
    // exact, so the conversion must round just as this expression does.
    EXPECT_EQ(platform::timestampMillis(c.t),
              static_cast<double>(c.t.tv_sec) * 1000.0 + static_cast<double>(c.t.tv_nsec) / 1e6)
        << c.nanos;
  }
  struct DeviceCase {
    uint64_t device;
    // The recorded form is a signed 32-bit number, which is why 0x80000000 comes out as INT32_MIN.
    int32_t recorded;
  };
  const DeviceCase devices[] = {
      {0x801, 0x801},
      {0xffffffffULL, -1},        // the top bit of the low half gives the sign
      {0x1'0000'0802ULL, 0x802},  // a high half is dropped
      {0x8000'0000ULL, INT32_MIN},
  };
  for (const DeviceCase& c : devices)
    EXPECT_EQ(platform::recordedDevice(c.device), c.recorded) << c.device;
}
