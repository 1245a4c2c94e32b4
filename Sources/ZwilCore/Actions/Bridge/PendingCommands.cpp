#include "ZwilCore/Actions/Bridge/PendingCommands.h"

#include <map>
#include <mutex>

#include "OstraCore/AgentAction.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"

namespace zwil::PendingCommands {

namespace {

struct State {
  std::mutex mutex;
  std::map<std::string, AppBridge> pending;  // by command id; guarded by mutex
  bool closed = false;                       // guarded by mutex
};

// Never destroyed: a signal may end the process while static objects are being destroyed.
State& state() {
  static State* const shared = new State;
  return *shared;
}

}  // namespace

void write(const AppBridge& bridge, const std::string& id,
           const std::function<void()>& writeCommand) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  if (s.closed) throw ostra::ActionError(std::string(BridgeTexts::stoppedUnstarted));
  writeCommand();
  s.pending.insert_or_assign(id, bridge);
}

void settle(const std::string& id) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  s.pending.erase(id);
}

void withdrawAll() {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  s.closed = true;
  for (const auto& [id, bridge] : s.pending) bridge.withdraw(id);
  s.pending.clear();
}

}  // namespace zwil::PendingCommands
