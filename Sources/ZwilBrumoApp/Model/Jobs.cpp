#include "ZwilBrumoApp/Model/Jobs.h"

#include <QObject>

#include "ZwilBrumoApp/Model/QueuedCall.h"

namespace zwil {

Jobs::~Jobs() { stopAndWait(); }

void Jobs::stopAndWait() {
  for (Worker& worker : workers_) worker.stop->stop();
  for (Worker& worker : workers_) worker.thread.join();
  workers_.clear();
}

void Jobs::start(std::shared_ptr<StopFlag> stop, std::function<std::function<void()>()> work) {
  // Reap the workers whose answers have arrived.
  std::erase_if(workers_, [](Worker& worker) {
    if (!*worker.ended) return false;
    worker.thread.join();
    return true;
  });
  auto ended = std::make_shared<bool>(false);
  ++running_;
  std::thread thread([this, ended, work = std::move(work)] {
    std::function<void()> answer = work();
    // The worker has let go of everything but the answer, which the GUI thread now takes.
    postQueued(context_, [this, ended, answer = std::move(answer)] {
      *ended = true;
      --running_;
      answer();
    });
  });
  workers_.push_back({std::move(thread), std::move(stop), std::move(ended)});
}

}  // namespace zwil
