/*
 * Queues the handed-over pointers under a mutex; one thread, started by the first release, drops
 * them in order and ends once the destructor's flag is set and the queue is empty.
 */
#include "ZwilBrumoApp/Model/Disposer.h"

#include <system_error>
#include <utility>

namespace zwil {

Disposer::~Disposer() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void Disposer::release(std::shared_ptr<void> held) {
  if (!held) return;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(held));
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had: freed here, late rather than never.
      std::deque<std::shared_ptr<void>> left;
      // Locked after `left` is declared, so the mutex is unlocked before `left` frees its
      // contents.
      const std::lock_guard lock(mutex_);
      left.swap(queue_);
      return;
    }
  }
  wake_.notify_one();
}

void Disposer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
    if (queue_.empty()) return;  // ending, and everything is freed
    std::shared_ptr<void> next = std::move(queue_.front());
    queue_.pop_front();
    // Freed without the lock, so a release meanwhile need not wait for a long destructor.
    lock.unlock();
    next.reset();
    lock.lock();
  }
}

}  // namespace zwil
