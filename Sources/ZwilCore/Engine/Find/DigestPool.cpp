#include "ZwilCore/Engine/Find/DigestPool.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "ZwilCore/Engine/DescriptorBudget.h"
#include "ZwilCore/Engine/Find/Hashing.h"

namespace zwil {

namespace {

// Most jobs a reader takes at once: enough to make the hand-off rare on small files, few enough
// that the others are not left idle while one works through a long batch.
constexpr size_t kMaxBatch = 16;

}  // namespace

DigestPool::DigestPool(unsigned workers) : workers_(std::max(workers, 1u)) {
  DescriptorBudget::process().fit();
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

void DigestPool::submit(uint64_t priority, uint64_t tag, const char* path,
                        const Hashing::Request& request) {
  submitted_.push_back(Job{priority, seq_++, tag, path, request});
  ++outstanding_;
}

std::vector<DigestPool::Done> DigestPool::collect(std::chrono::milliseconds wait) {
  assert(outstanding_ > 0);
  std::vector<Done> out;
  {
    std::unique_lock lock(mutex_);
    const bool handed = !submitted_.empty();
    for (Job& job : submitted_) queue_.push(std::move(job));
    submitted_.clear();
    if (handed) jobReady_.notify_all();
    wanted_ = std::max<size_t>(1, outstanding_ / 2);
    jobDone_.wait_for(lock, wait, [this] { return done_.size() >= wanted_; });
    wanted_ = 0;
    out.swap(done_);
  }
  outstanding_ -= out.size();
  return out;
}

void DigestPool::work() {
  std::vector<Job> batch;
  std::vector<Done> results;
  for (;;) {
    batch.clear();
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      // A share of the queue, so every reader gets some of it.
      const size_t take = std::clamp<size_t>(queue_.size() / (2 * workers_), 1, kMaxBatch);
      for (size_t i = 0; i < take && !queue_.empty(); ++i) {
        batch.push_back(queue_.top());
        queue_.pop();
      }
    }
    results.clear();
    for (const Job& job : batch) {
      if (abandon_.load(std::memory_order_relaxed)) return;
      results.push_back(Done{job.tag, Hashing::sha256Bytes(job.path, job.request, &abandon_)});
    }
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      for (Done& d : results) done_.push_back(std::move(d));
      wake = wanted_ > 0 && done_.size() >= wanted_;
    }
    if (wake) jobDone_.notify_one();
  }
}

}  // namespace zwil
