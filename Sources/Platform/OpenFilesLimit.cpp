#include "Platform/OpenFilesLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace platform {

namespace {

// Far more than a scan holds open, and not the hard limit itself: programs started from here
// inherit it, and some size tables by it or close every descriptor up to it when they start.
constexpr rlim_t kWanted = 16384;
constexpr std::size_t kUnlimited = 1 << 20;

}  // namespace

void raiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted =
      limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(kWanted, limit.rlim_max);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_NOFILE, &limit);  // refused: the walk lives within the limit it has
}

std::size_t openFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
