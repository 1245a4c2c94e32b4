/*
 * Runs image fingerprinting on a fixed set of threads fed from one locked queue. submit() wraps a
 * path in a task and returns its future; work() takes tasks in order of submission until stopping_
 * is set.
 */
#include "ZwilCore/Engine/Similar/PrintPool.h"

#include <algorithm>

#include "ZwilCore/Engine/WorkerCount.h"

namespace zwil {

PrintPool::PrintPool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

PrintPool::~PrintPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Destroying an unstarted task breaks its promise, so a future still held for it throws on
    // get().
    queue_.clear();
  }
  jobReady_.notify_all();
  threads_.clear();  // joins
}

std::future<PrintPool::Result> PrintPool::submit(std::string path) {
  std::packaged_task<Result()> task([p = std::move(path)] { return Similar::imagePrint(p); });
  std::future<Result> result = task.get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  jobReady_.notify_one();
  return result;
}

unsigned PrintPool::workersFor(size_t jobs) {
  // Printing is bound by decoding, as digests are by hashing: the engine's one pool size fits.
  return static_cast<unsigned>(std::min<size_t>(workerCount(), jobs));
}

void PrintPool::work() {
  for (;;) {
    std::packaged_task<Result()> task;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the lock, so other workers can take jobs meanwhile; an exception lands in the
    // job's future.
    task();
  }
}

}  // namespace zwil
