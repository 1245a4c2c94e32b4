#pragma once
// The stop request of one job: set on the GUI thread (the window's Stop, the model's shutdown),
// read by the job's worker through the stop it is handed. Each scan gets a new flag, so a Stop
// can only reach the scan that is running. Thread-safe.

#include <atomic>

namespace zwil {

class StopFlag {
 public:
  void stop() { v_.store(true); }
  bool stopped() const { return v_.load(); }

 private:
  std::atomic<bool> v_ = false;
};

}  // namespace zwil
