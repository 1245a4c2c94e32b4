/*
 * Supplies real time through one stateless object, built on the first call of system() and handed
 * to each later caller as well.
 */
#include "ZwilCore/Actions/Bridge/BridgeClock.h"

#include <thread>

namespace zwil {

namespace {

class SystemClock final : public BridgeClock {
 public:
  Date now() const override { return zwil::now(); }
  void sleep(std::chrono::milliseconds pause) const override { std::this_thread::sleep_for(pause); }
};

}  // namespace

std::shared_ptr<const BridgeClock> BridgeClock::system() {
  static const auto shared = std::make_shared<const SystemClock>();
  return shared;
}

}  // namespace zwil
