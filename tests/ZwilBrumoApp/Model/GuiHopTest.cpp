// Questions asked from a worker thread: answered on the GUI thread, and once the application
// stops asking, answered by the caller's fallback, also when the question is already on its way.
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/GuiHop.h"

namespace testing_support {
namespace {

using zwil::GuiHop::ask;
using zwil::GuiHop::askNumber;

// Asks `hop` on a worker while the GUI thread turns its event loop; `beforeAnswer` runs on the
// GUI thread once the worker is about to ask, before the question is delivered. Returns the
// worker's answer.
template <class T>
T fromWorker(const std::function<T()>& hop, const std::function<void()>& beforeAnswer = {}) {
  std::atomic<bool> asking{false}, done{false};
  T answer{};
  std::thread worker([&] {
    asking = true;
    answer = hop();
    done = true;
  });
  while (!asking) std::this_thread::yield();
  if (beforeAnswer) {
    // The question is posted within this pause, while the worker waits for its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    beforeAnswer();
  }
  EXPECT_TRUE(waitUntil([&] { return done.load(); }));
  worker.join();
  return answer;
}

// The stop is for the rest of the process, so one test holds the cases before and after it.
TEST(GuiHopTest, QuestionsAreAskedOnTheGuiThreadUntilTheStopThenGetTheFallback) {
  QThread* asked = nullptr;
  const auto onGui = [&] {
    asked = QThread::currentThread();
    return true;
  };
  EXPECT_TRUE(fromWorker<bool>([&] { return ask(onGui, false); }));
  EXPECT_EQ(asked, QCoreApplication::instance()->thread());
  EXPECT_EQ(fromWorker<int>([] { return askNumber([] { return 3; }, 7); }), 3);

  // Stopped while the question waits to be delivered: it is not asked, and the fallback (not an
  // empty answer) comes back.
  bool askedAfterStop = false;
  const auto stopThenDeliver = [] {
    zwil::GuiHop::stopAsking();
    QCoreApplication::sendPostedEvents();
  };
  EXPECT_TRUE(fromWorker<bool>(
      [&] {
        return ask(
            [&] {
              askedAfterStop = true;
              return false;
            },
            true);
      },
      stopThenDeliver));
  EXPECT_FALSE(askedAfterStop);
  // Asked after the stop, from a worker or from the GUI thread itself.
  EXPECT_EQ(fromWorker<int>([] { return askNumber([] { return 3; }, 7); }), 7);
  EXPECT_EQ(askNumber([] { return 3; }, 7), 7);
}

}  // namespace
}  // namespace testing_support
