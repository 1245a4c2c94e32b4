#pragma once
// Worker threads that fingerprint images for one similar-image stage. Each job returns its print
// as a value through its future; the owner takes them in its own order.
//
// Thread-safety: submit and the destructor are called from the owning thread only.

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ZwilCore/Engine/Similar/ImagePrint.h"

namespace zwil {

class PrintPool {
 public:
  using Result = std::optional<Similar::ImagePrint>;

  explicit PrintPool(unsigned workers);
  // Drops the jobs not yet started and waits for those running.
  ~PrintPool();
  PrintPool(const PrintPool&) = delete;
  PrintPool& operator=(const PrintPool&) = delete;

  std::future<Result> submit(std::string path);

  // Threads worth printing `jobs` images with: workerCount(), at most one per job.
  static unsigned workersFor(size_t jobs);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable jobReady_;                 // guarded by mutex_: queue_ or stopping_
  std::deque<std::packaged_task<Result()>> queue_;   // guarded by mutex_
  bool stopping_ = false;                            // guarded by mutex_
  std::vector<std::jthread> threads_;
};

}  // namespace zwil
