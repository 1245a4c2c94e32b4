#pragma once
// The time the bridge goes by: the current moment and the pause between two polls. The system
// clock is the real one; tests give their own so that seconds of waiting pass in an instant.
// Implementations must be safe to use from several threads at once.

#include <chrono>
#include <memory>

#include "ZwilCore/Engine/Date.h"

namespace zwil {

class BridgeClock {
 public:
  virtual ~BridgeClock() = default;
  virtual Date now() const = 0;
  virtual void sleep(std::chrono::milliseconds pause) const = 0;

  // The wall clock and a real sleep; shared, lives for the whole process.
  static std::shared_ptr<const BridgeClock> system();
};

}  // namespace zwil
