#include <sys/resource.h>

#include <string>

#include <gtest/gtest.h>

#include "Platform/OpenFilesLimit.h"
#include "support/InChild.h"

namespace {

// A process started with a low soft limit under a higher hard one takes what it may, up to a few
// thousand; one whose hard limit is the soft one keeps it.
TEST(OpenFilesLimit, RaisedTowardsTheHardLimit) {
  const struct {
    rlim_t soft, hard, after;
  } cases[] = {{256, 4096, 4096}, {256, 256, 256}, {1024, 1 << 20, 16384}, {30000, 40000, 30000}};
  for (const auto& c : cases) {
    const std::string result = testing_support::runInChild([&]() -> std::string {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < c.hard) return "skip";
      const rlimit start{c.soft, c.hard};
      if (setrlimit(RLIMIT_NOFILE, &start) != 0) return "skip";
      platform::raiseOpenFilesLimit();
      if (platform::openFilesLimit() != c.after)
        return std::to_string(c.soft) + "/" + std::to_string(c.hard) + " became " +
               std::to_string(platform::openFilesLimit());
      return "";
    });
    if (result == "skip") continue;  // a hard limit this process may not raise
    EXPECT_EQ(result, "") << c.soft << "/" << c.hard;
  }
}

}  // namespace
