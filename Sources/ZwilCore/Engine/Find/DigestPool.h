#pragma once
// Reading threads that digest files for one caller, across many batches at once, so that small
// batches (two or three files of one size) still keep every worker busy.
//
// Hand-offs are batched, since on trees of small files they would cost more than the reading:
// submitted jobs reach the readers when the owner next collects, each reader takes several jobs
// at a time when many are queued and hands back its results together, and the owner is woken
// only once half of what it has outstanding is done.
//
// Thread-safety: submit, collect and the destructor are called from the owning thread only.
// The destructor makes the readers give up the files they are reading within one read chunk, so
// an owner that stops early (a cancelled scan) is not held up by large files.
// Each job returns its digest as a value; the owner matches it to its request by tag. Jobs with
// a lower priority number are started first; equal priorities in submission order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "ZwilCore/Engine/Find/Hashing.h"

namespace zwil {

class DigestPool {
 public:
  struct Done {
    uint64_t tag = 0;
    std::optional<Hashing::Digest> digest;  // Hashing::sha256Bytes of the job's path
  };

  explicit DigestPool(unsigned workers);
  // Drops the jobs not yet started, abandons those being read and waits for their readers.
  ~DigestPool();
  DigestPool(const DigestPool&) = delete;
  DigestPool& operator=(const DigestPool&) = delete;

  // `path` (NUL-terminated) and the head states `request` points to must outlive the pool; a state
  // the job fills is the owner's to read once the job is collected.
  void submit(uint64_t priority, uint64_t tag, const char* path, const Hashing::Request& request);
  // Hands the jobs submitted since the last call to the readers, then waits up to `wait` for half
  // of the outstanding jobs (at least one) to finish; returns every finished job not yet
  // collected (possibly none when the wait ran out). REQUIRES: a job submitted and not yet
  // collected.
  std::vector<Done> collect(std::chrono::milliseconds wait);
  // Jobs submitted and not yet collected.
  size_t outstanding() const { return outstanding_; }

 private:
  struct Job {
    uint64_t priority;
    uint64_t seq;
    uint64_t tag;
    const char* path;
    Hashing::Request request;
  };
  struct Later {
    bool operator()(const Job& a, const Job& b) const {
      return a.priority != b.priority ? a.priority > b.priority : a.seq > b.seq;
    }
  };

  void work();

  const unsigned workers_;
  std::mutex mutex_;
  std::condition_variable jobReady_;  // guarded by mutex_: queue_ or stopping_ changed
  std::condition_variable jobDone_;   // guarded by mutex_: done_ reached wanted_
  std::priority_queue<Job, std::vector<Job>, Later> queue_;  // guarded by mutex_
  std::vector<Done> done_;                                   // guarded by mutex_
  size_t wanted_ = 0;  // guarded by mutex_: results the waiting owner wants; 0 when not waiting
  bool stopping_ = false;                                    // guarded by mutex_
  std::atomic<bool> abandon_ = false;  // set once by the destructor, read by the readers
  std::vector<Job> submitted_;         // owner thread only: not yet handed to the readers
  uint64_t seq_ = 0;                   // owner thread only
  size_t outstanding_ = 0;             // owner thread only
  std::vector<std::jthread> threads_;
};

}  // namespace zwil
