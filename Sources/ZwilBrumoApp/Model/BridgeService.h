#pragma once
// The application's side of the bridge to the tool: the heartbeat, and the inbox's commands run
// through the action registry one at a time, in the order sent, each answered exactly once; one
// its sender withdrew before its turn is skipped unanswered, and one that cannot be started is
// answered with why. Each action runs with its job's stop. At start, old leftovers are swept. The
// pump runs at start, on every command signal of the session bus (connected by the application)
// and on a timer; an application nobody can see quits on its own once quiet.
//
// GUI thread; the bridge files are written and read, and the actions run, as jobs. The status
// of each request is shown on the photo controller's line.

#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeLinger.h"

namespace ostra {
class ActionRegistry;
}

namespace zwil {

class Jobs;
class PhotoController;
struct ZwilStore;

class BridgeService {
 public:
  // Everything given must outlive the service. Nothing runs until `start`.
  BridgeService(Jobs& jobs, const ZwilStore& store, const ostra::ActionRegistry& actions,
                PhotoController& photos);
  BridgeService(const BridgeService&) = delete;
  BridgeService& operator=(const BridgeService&) = delete;

  // Starts the timer (every 2 s) and the first pump, which also sweeps the bridge's leftovers;
  // its files are written and read on a worker, and `started` is called once its commands have
  // been taken (their batch begins then).
  void start(std::function<void()> started = {});
  // Heartbeat, then the inbox's commands, run one at a time; the files are written and read on
  // a worker.
  void pump();

  void setInterval(std::chrono::milliseconds interval);
  void setQuietPeriod(std::chrono::milliseconds period) { linger_.setPeriod(period); }
  // For an application nobody can see: it quits on its own (BridgeLinger) once quiet, or once
  // `busUp` says the session bus it was on (`onBus`) is gone.
  void quitWhenUnseenAndIdle(bool onBus, std::function<bool()> busUp);

 private:
  void serveBatch(std::vector<AppBridge::Command> commands);
  void serveNextCommand();

  Jobs& jobs_;
  const ZwilStore& store_;
  const ostra::ActionRegistry& actions_;
  PhotoController& photos_;
  QTimer timer_;
  bool serving_ = false;                  // a batch is being served
  bool pumping_ = false;                  // a pump's files are being written and read
  std::deque<AppBridge::Command> batch_;  // the rest of the batch being served
  BridgeLinger linger_;
  std::function<bool()> busUp_;
};

}  // namespace zwil
