#include "ZwilCore/Engine/DescriptorBudget.h"

#include <algorithm>

#include "Platform/OpenFilesLimit.h"

namespace zwil {

namespace {

// Left for the rest of the program: a quarter of the limit, at least this many, and never more
// than half of it.
constexpr std::size_t kLeastLeft = 64;
// The least budget, whatever the limit: a walk holds a few of its own. A process limited to fewer
// than twice this many fails its opens rather than waiting for units that never come.
constexpr std::size_t kLeastSize = 8;
// How often a waiting thread asks whether to give up.
constexpr auto kStopPoll = std::chrono::milliseconds(10);

}  // namespace

DescriptorBudget& DescriptorBudget::process() {
  static DescriptorBudget budget(sizeFor(platform::openFilesLimit()));
  return budget;
}

std::size_t DescriptorBudget::sizeFor(std::size_t limit) {
  return std::max(kLeastSize, limit - std::min(limit / 2, std::max(kLeastLeft, limit / 4)));
}

void DescriptorBudget::fit() {
  size_.store(sizeFor(platform::openFilesLimit()), std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  returned_.notify_all();  // a larger budget may have room for a waiting thread
}

bool DescriptorBudget::tryTake(std::size_t n) {
  std::size_t taken = taken_.load(std::memory_order_relaxed);
  do {
    if (taken + n > size_.load(std::memory_order_relaxed)) return false;
  } while (!taken_.compare_exchange_weak(taken, taken + n, std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
  return true;
}

bool DescriptorBudget::take(std::size_t n, const platform::Stop& stop) {
  if (tryTake(n)) return true;
  std::unique_lock lock(mutex_);
  ++waiting_;
  bool got = false;
  while (!(got = tryTake(n))) {
    returned_.wait_for(lock, kStopPoll);
    if (got = tryTake(n); got) break;
    lock.unlock();
    const bool stopping = platform::stopped(stop);
    lock.lock();
    if (stopping) break;
  }
  --waiting_;
  return got;
}

void DescriptorBudget::give(std::size_t n) {
  taken_.fetch_sub(n, std::memory_order_acq_rel);
  if (waiting_.load(std::memory_order_acquire) > 0) {
    std::lock_guard lock(mutex_);
    returned_.notify_all();
  }
}

}  // namespace zwil
