#include "ZwilBrumoApp/Model/GuiHop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "ZwilBrumoApp/Model/QueuedCall.h"

namespace zwil::GuiHop {

namespace {

std::atomic<bool> gStopped{false};

template <class T>
T hop(const std::function<T()>& question, T fallback) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gStopped.load()) return fallback;
  if (QThread::currentThread() == app->thread()) return question();
  auto answer = std::make_shared<std::promise<T>>();
  std::future<T> future = answer->get_future();
  // A question that reaches the GUI thread after the stop is not asked: the caller's fallback
  // stands for its answer, as for one still waiting.
  postQueued(app, [question, answer, fallback] {
    answer->set_value(gStopped.load() ? fallback : question());
  });
  while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    if (gStopped.load()) return fallback;
  return future.get();
}

}  // namespace

bool ask(const std::function<bool()>& question, bool fallback) { return hop<bool>(question, fallback); }
int askNumber(const std::function<int()>& question, int fallback) { return hop<int>(question, fallback); }

void stopAsking() { gStopped.store(true); }

}  // namespace zwil::GuiHop
