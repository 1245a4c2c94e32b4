#pragma once
// The one way from the application's model to the engine: each job's work runs on a worker
// thread of its own, and its answer (or the failure's message) comes back as a queued call on the
// GUI thread, through `context`, which owns the jobs. Each job has a stop flag that its work may
// poll; a stopped job still answers, with whatever its work made of the stop. `stopAndWait` (and
// the destructor) sets every flag and waits for the workers; answers still queued then go with
// `context`, so none reaches a model that is gone. Created and used on the GUI thread only.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Stop.h"
#include "ZwilBrumoApp/Model/Disposer.h"
#include "ZwilBrumoApp/Model/StopFlag.h"

class QObject;

namespace zwil {

using platform::Stop;

class Jobs {
 public:
  explicit Jobs(QObject* context) : context_(context) {}
  ~Jobs();
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // Runs `work(stop)` on a worker, `stop` asking the job's flag; `done` gets what it returns,
  // `failed` the message of what it throws, both on the GUI thread. A new flag is made unless one
  // is given (a scan's flag is the Stop button's).
  template <class Work, class Done, class Failed>
  std::shared_ptr<StopFlag> run(Work work, Done done, Failed failed,
                                std::shared_ptr<StopFlag> flag = std::make_shared<StopFlag>()) {
    using T = std::invoke_result_t<Work&, const Stop&>;
    start(flag,
          [work = std::move(work), done = std::move(done), failed = std::move(failed),
           flag]() mutable -> std::function<void()> {
            const Stop stop = [&flag] { return flag->stopped(); };
            try {
              if constexpr (std::is_void_v<T>) {
                work(stop);
                return std::move(done);
              } else {
                // Shared, so the answer moves into `done` without a copy on the GUI thread.
                auto answer = std::make_shared<T>(work(stop));
                return [done = std::move(done), answer] { done(std::move(*answer)); };
              }
            } catch (const std::exception& e) {
              return [failed = std::move(failed), message = std::string(e.what())] {
                failed(message);
              };
            }
          });
    return flag;
  }

  // Drops `held` on the one disposer thread: a large result or history takes a while to free.
  void release(std::shared_ptr<void> held) { disposer_.release(std::move(held)); }

  // The jobs started and not yet answered (or dropped).
  int running() const { return running_; }

  // Sets every job's stop flag and waits for their workers to end. The owner calls it before
  // anything the work reads goes; later jobs run as before.
  void stopAndWait();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<StopFlag> stop;
    std::shared_ptr<bool> ended;  // written on the GUI thread when the answer arrives
  };

  // `work` returns the call to make on the GUI thread.
  void start(std::shared_ptr<StopFlag> stop, std::function<std::function<void()>()> work);

  QObject* context_;
  std::vector<Worker> workers_;
  Disposer disposer_;  // frees what is left once the workers have ended
  int running_ = 0;
};

}  // namespace zwil
