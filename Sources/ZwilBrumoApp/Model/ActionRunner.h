#pragma once
// Runs actions of a registry off the GUI thread, each on its own worker thread, and hands each
// outcome back on the GUI thread (a queued call on `context`). The registry's own failure texts
// (unknown action, missing argument) and every action error come back as the text of a failed
// outcome. The destructor waits for the actions still running; their outcomes are then dropped.
// GUI thread only.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OstraCore/JSONValue.h"

class QObject;

namespace ostra {
class ActionRegistry;
}

namespace zwil {

class ActionRunner {
 public:
  // Called on the GUI thread: ok with the result's text, or not ok with the error's message.
  using Done = std::function<void(bool ok, const std::string& text)>;

  ActionRunner(const ostra::ActionRegistry& registry, QObject* context);
  ~ActionRunner();
  ActionRunner(const ActionRunner&) = delete;
  ActionRunner& operator=(const ActionRunner&) = delete;

  void run(std::string name, ostra::JSONValue::Object arguments, Done done);

 private:
  struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  const ostra::ActionRegistry& registry_;
  QObject* context_;
  std::vector<Job> jobs_;
};

}  // namespace zwil
