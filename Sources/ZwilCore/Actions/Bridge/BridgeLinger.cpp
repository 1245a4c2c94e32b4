/*
 * Weighs visibility, work in flight, the bus and the quiet time, in that order, to decide on
 * quitting.
 */
#include "ZwilCore/Actions/Bridge/BridgeLinger.h"

namespace zwil {

BridgeLinger::BridgeLinger(bool unseen, bool hadBus, Date now, std::chrono::milliseconds period)
    : unseen_(unseen), hadBus_(hadBus), last_(now), period_(period) {}

void BridgeLinger::activity(Date now) { last_ = now; }

bool BridgeLinger::shouldQuit(Date now, bool busy, bool busConnected) {
  if (!unseen_) return false;
  // Tested before the bus, so work in flight holds off quitting even when the bus is gone.
  if (busy) {
    last_ = now;
    return false;
  }
  if (hadBus_ && !busConnected) return true;
  return now - last_ >= period_;
}

}  // namespace zwil
