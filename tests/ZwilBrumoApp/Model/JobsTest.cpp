// Work on a worker, the answer on the GUI thread: what comes back, where, and what a stop does.
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/Jobs.h"

namespace testing_support {
namespace {

using zwil::Jobs;
using zwil::StopFlag;

TEST(JobsTest, AnswersAndFailuresComeBackOnTheGuiThread) {
  QObject context;
  Jobs jobs(&context);
  QThread* const gui = QThread::currentThread();
  QThread* workedOn = nullptr;
  QThread* answeredOn = nullptr;
  std::optional<std::string> answer, failure;

  jobs.run(
      [&](const platform::Stop&) {
        workedOn = QThread::currentThread();
        return std::string("made");
      },
      [&](std::string text) {
        answeredOn = QThread::currentThread();
        answer = std::move(text);
      },
      [&](const std::string& message) { failure = message; });
  jobs.run([](const platform::Stop&) -> int { throw std::runtime_error("It broke."); }, [](int) {},
           [&](const std::string& message) { failure = message; });
  EXPECT_EQ(jobs.running(), 2);
  ASSERT_TRUE(waitUntil([&] { return answer && failure; }));
  EXPECT_EQ(*answer, "made");
  EXPECT_EQ(*failure, "It broke.");
  EXPECT_NE(workedOn, gui);
  EXPECT_EQ(answeredOn, gui);
  EXPECT_EQ(jobs.running(), 0);
}

// A given flag reaches the work (a scan's Stop); a stopped job still answers, with what its work
// made of the stop.
TEST(JobsTest, TheStopFlagReachesTheWork) {
  QObject context;
  Jobs jobs(&context);
  auto stop = std::make_shared<StopFlag>();
  std::atomic<bool> started{false};
  std::optional<bool> sawStop;
  jobs.run(
      [&started](const platform::Stop& stopped) {
        started = true;
        while (!stopped()) QThread::msleep(1);
        return stopped();
      },
      [&](bool seen) { sawStop = seen; }, [](const std::string&) {}, stop);
  // Stopped only once the work runs, so the answer comes from a work that saw the stop.
  ASSERT_TRUE(waitUntil([&] { return started.load(); }));
  EXPECT_FALSE(sawStop.has_value());
  stop->stop();
  ASSERT_TRUE(waitUntil([&] { return sawStop.has_value(); }));
  EXPECT_TRUE(*sawStop);
}

// Going away with its owner, the jobs stop their workers and wait for them; no answer reaches
// the owner that is gone.
TEST(JobsTest, TheOwnerGoingAwayStopsAndWaitsForTheWorkers) {
  std::atomic<bool> ended{false};
  bool answered = false;
  {
    struct Owner : QObject {
      Jobs jobs{this};
    } owner;
    owner.jobs.run(
        [&](const platform::Stop& stopped) {
          while (!stopped()) QThread::msleep(1);
          ended = true;
          return 0;
        },
        [&](int) { answered = true; }, [](const std::string&) {});
  }
  EXPECT_TRUE(ended.load());
  settle();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace testing_support
