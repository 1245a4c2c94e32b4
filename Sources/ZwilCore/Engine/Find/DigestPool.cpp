#include "ZwilCore/Engine/Find/DigestPool.h"

#include <cassert>
#include <utility>

#include "ZwilCore/Engine/Find/Hashing.h"

namespace zwil {

DigestPool::DigestPool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

DigestPool::~DigestPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_ = {};
  }
  abandon_.store(true, std::memory_order_relaxed);
  jobReady_.notify_all();
  threads_.clear();  // joins
}

void DigestPool::submit(uint64_t priority, uint64_t tag, std::string path,
                        std::optional<int64_t> limit) {
  {
    std::lock_guard lock(mutex_);
    queue_.push(Job{priority, seq_++, tag, std::move(path), limit});
  }
  ++outstanding_;
  jobReady_.notify_one();
}

std::vector<DigestPool::Done> DigestPool::collect(std::chrono::milliseconds wait) {
  assert(outstanding_ > 0);
  std::vector<Done> out;
  {
    std::unique_lock lock(mutex_);
    jobDone_.wait_for(lock, wait, [this] { return !done_.empty(); });
    out.swap(done_);
  }
  outstanding_ -= out.size();
  return out;
}

void DigestPool::work() {
  for (;;) {
    Job job{};
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = queue_.top();
      queue_.pop();
    }
    Done result{job.tag, Hashing::sha256(job.path, job.limit, &abandon_)};
    {
      std::lock_guard lock(mutex_);
      done_.push_back(std::move(result));
    }
    jobDone_.notify_one();
  }
}

}  // namespace zwil
