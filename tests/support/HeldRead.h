#pragma once
// A read held until the test lets it go, as a read on a network folder waits for its server:
// the read calls `pass()`, which waits for its turn; the test lets one call through per
// `allow()`. Thread-safe.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace testing_support {

struct HeldRead {
  std::mutex mutex;
  std::condition_variable cv;
  int allowed = 0;
  std::atomic<int> started{0};
  std::atomic<int> returned{0};

  // Waits until this call is let through; returns its number (1 for the first call).
  int pass() {
    const int call = ++started;
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return allowed >= call; });
    ++returned;
    return call;
  }
  void allow() {
    {
      const std::lock_guard lock(mutex);
      ++allowed;
    }
    cv.notify_all();
  }
};

}  // namespace testing_support
