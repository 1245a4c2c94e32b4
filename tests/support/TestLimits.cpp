#include "support/TestLimits.h"

#include <sys/resource.h>

#include <cstdio>

#include "support/Sanitizers.h"

#if ZWIL_TEST_SANITIZED
// Read by AddressSanitizer before main (this file is linked wherever limitTestProcess is called),
// so the text is a literal: kTestMemoryMiB and half again for the sanitizer's own bookkeeping, on
// resident memory. Options given in the environment win. ThreadSanitizer has no limit that stops
// the process; there the time limit alone applies.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "hard_rss_limit_mb=6144";
}
#endif

namespace testing_support {

void limitTestProcess() {
#if !ZWIL_TEST_SANITIZED
  const rlim_t bytes = static_cast<rlim_t>(kTestMemoryMiB) << 20;
  rlimit limit{};
  if (getrlimit(RLIMIT_DATA, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return;  // already tighter
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_DATA, &limit) != 0) std::perror("test memory limit");
#endif
}

}  // namespace testing_support
