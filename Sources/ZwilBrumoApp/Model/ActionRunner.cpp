/*
 * Each run starts a thread that calls the registry and posts the outcome to the context's event
 * loop. The threads stay in jobs_ until a later run or the destructor joins them.
 */
#include "ZwilBrumoApp/Model/ActionRunner.h"

#include <QMetaObject>
#include <QObject>

#include <exception>

#include "OstraCore/ActionRegistry.h"

namespace zwil {

ActionRunner::ActionRunner(const ostra::ActionRegistry& registry, QObject* context)
    : registry_(registry), context_(context) {}

ActionRunner::~ActionRunner() {
  // Workers use registry_ and context_, so both must outlive this wait.
  for (Job& job : jobs_) job.thread.join();
}

void ActionRunner::run(std::string name, ostra::JSONValue::Object arguments, Done done) {
  // Reap the workers that have ended.
  std::erase_if(jobs_, [](Job& job) {
    if (!job.finished->load()) return false;
    job.thread.join();
    return true;
  });
  // Shared with the worker, because the Job holding it moves when jobs_ grows or is reaped.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread worker([this, finished, name = std::move(name), arguments = std::move(arguments),
                      done = std::move(done)] {
    bool ok = true;
    std::string text;
    try {
      text = registry_.run(name, arguments).text;
    } catch (const std::exception& e) {
      ok = false;
      text = e.what();
    }
    QMetaObject::invokeMethod(
        context_, [done, ok, text] { done(ok, text); }, Qt::QueuedConnection);
    // Set last, so joining a finished worker hardly blocks the GUI thread.
    finished->store(true);
  });
  jobs_.push_back({std::move(worker), std::move(finished)});
}

}  // namespace zwil
