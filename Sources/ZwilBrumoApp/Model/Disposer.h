#pragma once
// Frees what the GUI thread lets go of on one long-lived thread of its own, in the order given: a
// large result, its index or a long history takes a while to free, and the GUI thread must keep
// turning. Made on the first `release`; the destructor frees what is left and joins it. What is
// handed over must need nothing but its memory (no owner, no lock held elsewhere). `release` is
// called on the owner's thread; freeing runs on the disposer's.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace zwil {

class Disposer {
 public:
  Disposer() = default;
  ~Disposer();
  Disposer(const Disposer&) = delete;
  Disposer& operator=(const Disposer&) = delete;

  // Hands `held` over; it is freed on the disposer's thread once nobody else holds it. Freed
  // here when no thread can be had.
  void release(std::shared_ptr<void> held);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<void>> queue_;  // guarded by mutex_
  bool ending_ = false;                      // guarded by mutex_
  std::thread thread_;                       // started by the first release
};

}  // namespace zwil
