#pragma once
// The stop request of one file scan: set by the window's Stop on the GUI thread, polled by the
// scan's worker between items. Each scan gets a new flag, so a Stop can only reach the scan that
// is running. Thread-safe: every read and write holds the lock.

#include <mutex>

namespace zwil {

class CancelFlag {
 public:
  void cancel() {
    std::lock_guard lock(l_);
    v_ = true;
  }
  bool cancelled() const {
    std::lock_guard lock(l_);
    return v_;
  }

 private:
  mutable std::mutex l_;
  bool v_ = false;  // guarded by l_
};

}  // namespace zwil
