// When an application nobody can see quits on its own: after the quiet period with nothing in
// flight, or when its session bus is gone; never while busy, never when it can be seen.

#include "ZwilCore/Actions/Bridge/BridgeLinger.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using zwil::BridgeLinger;

namespace {

const zwil::Date kStart = zwil::dateFromMillis(1'800'000'000'000.0);

TEST(BridgeLinger, QuitsOnlyWhenUnseenAndQuietOrCutOffFromItsBus) {
  struct Case {
    const char* name;
    bool unseen;
    bool hadBus;
    std::chrono::milliseconds after;  // since the last activity
    bool busy;
    bool busConnected;
    bool quits;
  };
  const auto period = BridgeLinger::quietPeriod;
  const Case cases[] = {
      {"unseen, quiet for the whole period", true, true, period, false, true, true},
      {"unseen, a moment short of the period", true, true, period - 1ms, false, true, false},
      {"unseen, quiet but busy", true, true, period * 3, true, true, false},
      {"unseen, bus gone", true, true, 1s, false, false, true},
      {"unseen, bus gone while busy", true, true, 1s, true, false, false},
      {"unseen, never had a bus, quiet", true, false, period, false, false, true},
      {"unseen, never had a bus, not yet quiet", true, false, 1s, false, false, false},
      {"seen, quiet for hours", false, true, 10h, false, true, false},
      {"seen, bus gone", false, true, 1s, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BridgeLinger linger(c.unseen, c.hadBus, kStart);
    EXPECT_EQ(linger.shouldQuit(kStart + c.after, c.busy, c.busConnected), c.quits);
  }
}

TEST(BridgeLinger, ActivityAndBusyWorkStartTheQuietPeriodAgain) {
  BridgeLinger linger(true, true, kStart);
  linger.activity(kStart + 4min);
  EXPECT_FALSE(linger.shouldQuit(kStart + 6min, false, true));
  EXPECT_TRUE(linger.shouldQuit(kStart + 9min, false, true));

  // Work that ran until minute 20 counts as activity until then.
  BridgeLinger worked(true, true, kStart);
  EXPECT_FALSE(worked.shouldQuit(kStart + 20min, true, true));
  EXPECT_FALSE(worked.shouldQuit(kStart + 24min, false, true));
  EXPECT_TRUE(worked.shouldQuit(kStart + 25min, false, true));

  BridgeLinger shortened(true, true, kStart);
  shortened.setPeriod(2s);
  EXPECT_TRUE(shortened.shouldQuit(kStart + 2s, false, true));
}

}  // namespace
