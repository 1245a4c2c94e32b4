// What the GUI thread lets go of is freed elsewhere: on one thread, in order, and all of it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilBrumoApp/Model/Disposer.h"

namespace testing_support {
namespace {

using zwil::Disposer;

// Where and in which order the tracked values were freed.
struct FreedLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
};

struct Tracked {
  // Spelled out: make_shared's parenthesised aggregate initialisation is not in every compiler.
  Tracked(FreedLog& into, int n, std::function<void()> before)
      : log(into), number(n), beforeFreed(std::move(before)) {}
  FreedLog& log;
  int number;
  std::function<void()> beforeFreed;
  ~Tracked() {
    if (beforeFreed) beforeFreed();
    const std::lock_guard lock(log.mutex);
    log.order.push_back(number);
    log.threads.push_back(std::this_thread::get_id());
    log.changed.notify_all();
  }
};

// The first value's freeing gives any other thread the chance to free a later one meanwhile;
// with one disposer none can, so the order is the order given and every value is freed on the
// same thread, not the caller's.
TEST(DisposerTest, OneThreadFreesEverythingInTheOrderGiven) {
  FreedLog log;
  {
    Disposer disposer;
    const auto giveOthersTheirChance = [&log] {
      std::unique_lock lock(log.mutex);
      log.changed.wait_for(lock, std::chrono::milliseconds(300),
                           [&log] { return !log.order.empty(); });
    };
    disposer.release(std::make_shared<Tracked>(log, 0, giveOthersTheirChance));
    for (int n = 1; n < 5; ++n) disposer.release(std::make_shared<Tracked>(log, n, nullptr));
  }
  ASSERT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const std::thread::id& thread : log.threads) {
    EXPECT_EQ(thread, log.threads.front());
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

// Going away, the disposer frees what is still queued before it returns; a value still held
// elsewhere is freed by its last holder.
TEST(DisposerTest, WhatIsLeftIsFreedBeforeItGoes) {
  FreedLog log;
  auto kept = std::make_shared<Tracked>(log, -1, nullptr);
  {
    Disposer disposer;
    for (int n = 0; n < 200; ++n) disposer.release(std::make_shared<Tracked>(log, n, nullptr));
    disposer.release(kept);
    disposer.release(nullptr);
  }
  EXPECT_EQ(log.order.size(), 200u);
  kept.reset();
  ASSERT_EQ(log.order.size(), 201u);
  EXPECT_EQ(log.order.back(), -1);
  EXPECT_EQ(log.threads.back(), std::this_thread::get_id());
}

}  // namespace
}  // namespace testing_support
