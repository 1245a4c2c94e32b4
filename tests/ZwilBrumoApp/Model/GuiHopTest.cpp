// Questions asked from a worker thread: answered on the GUI thread, and once the application
// stops asking, answered by the caller's fallback, also when the question is already on its way.
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/GuiHop.h"

namespace testing_support {
namespace {

using zwil::GuiHop::ask;
using zwil::GuiHop::askNumber;

// Runs `atDelivery` once, on the GUI thread, when the first queued call reaches the application
// object: the worker's question has been posted and is about to be handled.
class AtDelivery : public QObject {
 public:
  explicit AtDelivery(std::function<void()> run) : run_(std::move(run)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (run_ && watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
      std::exchange(run_, nullptr)();
    return false;
  }

 private:
  std::function<void()> run_;
};

// Asks `hop` on a worker while the GUI thread turns its event loop; `atDelivery`, when given,
// runs on the GUI thread as the worker's question arrives there, before it is handled, however
// long the worker took to post it. Returns the worker's answer.
template <class T>
T fromWorker(const std::function<T()>& hop, const std::function<void()>& atDelivery = {}) {
  AtDelivery filter(atDelivery);
  QCoreApplication::instance()->installEventFilter(&filter);
  std::atomic<bool> done{false};
  T answer{};
  std::thread worker([&] {
    answer = hop();
    done = true;
  });
  EXPECT_TRUE(waitUntil([&] { return done.load(); }));
  worker.join();
  QCoreApplication::instance()->removeEventFilter(&filter);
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
  EXPECT_TRUE(fromWorker<bool>(
      [&] {
        return ask(
            [&] {
              askedAfterStop = true;
              return false;
            },
            true);
      },
      zwil::GuiHop::stopAsking));
  EXPECT_FALSE(askedAfterStop);
  // Asked after the stop, from a worker or from the GUI thread itself.
  EXPECT_EQ(fromWorker<int>([] { return askNumber([] { return 3; }, 7); }), 7);
  EXPECT_EQ(askNumber([] { return 3; }, 7), 7);
}

}  // namespace
}  // namespace testing_support
