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
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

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

}  // namespace zwil
