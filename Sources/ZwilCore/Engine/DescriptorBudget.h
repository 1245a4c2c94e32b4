#pragma once
// The descriptors the engine's readers may hold open at once: one budget for the process, shared
// by the folder walk (its own folders and its readers') and the digest readers, sized from the
// open-files limit the process has, with room left for the rest of the program (its data folder,
// its journal, the window's own files). A unit is taken before a descriptor is opened and given
// back once it is closed; taking is one atomic step, so threads racing for the last unit cannot
// both get it, and the budget is never overrun.
//
// Thread-safety: every member function may be called from any thread.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "Platform/Descriptor.h"
#include "Platform/Stop.h"

namespace zwil {

class DescriptorBudget {
 public:
  explicit DescriptorBudget(std::size_t size) : size_(size) {}
  DescriptorBudget(const DescriptorBudget&) = delete;
  DescriptorBudget& operator=(const DescriptorBudget&) = delete;

  // The process's budget, sized by the last `fit`.
  static DescriptorBudget& process();

  // The units a process with this open-files limit gives its readers.
  static std::size_t sizeFor(std::size_t limit);
  // Sizes the budget from the soft limit in force now. Units taken stay taken: a budget made
  // smaller gives none out until enough have come back.
  void fit();

  // Takes `n` units if that many are free now.
  bool tryTake(std::size_t n = 1);
  // Waits until `n` units are free and takes them; false, with none taken, once `stop` answers
  // true (it is asked every few milliseconds while waiting). REQUIRES: n <= size().
  bool take(std::size_t n, const platform::Stop& stop);
  void give(std::size_t n = 1);

  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  std::size_t taken() const { return taken_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::size_t> size_;
  std::atomic<std::size_t> taken_ = 0;
  std::atomic<int> waiting_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
};

// No descriptor left in the process (its own limit or the system's): says nothing of what was
// being opened.
inline bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The result of `open`, tried again while it fails for want of a descriptor (other parts of the
// program hold them), a little later each time, for about 4 s in all. `beforeWait()` runs before
// each wait (to let go of descriptors of one's own); once `stop` answers true after a wait, the
// failure is returned at once.
template <class Open, class BeforeWait>
platform::Descriptor openWaitingForDescriptors(const Open& open, const BeforeWait& beforeWait,
                                               const platform::Stop& stop) {
  constexpr int kTries = 40;
  constexpr auto kStep = std::chrono::milliseconds(5);
  platform::Descriptor fd = open();
  for (int i = 1; i < kTries && !fd.open() && outOfDescriptors(fd.error()); ++i) {
    beforeWait();
    std::this_thread::sleep_for(kStep * i);
    if (platform::stopped(stop)) break;
    fd = open();
  }
  return fd;
}

}  // namespace zwil
