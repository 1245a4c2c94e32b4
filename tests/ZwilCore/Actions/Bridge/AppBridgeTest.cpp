// The bridge on real folders, with a clock whose polls pass in an instant: the requesting side
// (send) against an application side played by a thread calling takeCommands and reply, and the
// application side's rules for what it takes from the inbox.

#include "ZwilCore/Actions/Bridge/AppBridge.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "ZwilCore/Actions/Bridge/BridgeCodec.h"
#include "ZwilCore/Actions/Bridge/BridgeFiles.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"
#include "ZwilCore/Actions/Bridge/PendingCommands.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/NamedProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ostra::JSONValue;
using zwil::AppBridge;
using Start = AppBridge::Start::Outcome;
using Withdrawn = AppBridge::Withdrawal::Outcome;

namespace {

// Every sleep moves the time on by the pause asked for. While a thread plays the application,
// a sleep also waits (in real time, up to a bound) until that thread has gone twice round its
// loop, so on a busy machine the fake seconds never run out before it had its turn.
class FakeClock final : public zwil::BridgeClock {
 public:
  explicit FakeClock(zwil::Date start) : now_(start) {}
  zwil::Date now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleep(std::chrono::milliseconds pause) const override {
    {
      std::lock_guard lock(mutex_);
      now_ += pause;
    }
    if (onSleep) onSleep();
    const uint64_t seen = turns_.load();
    std::this_thread::sleep_for(1ms);
    for (int i = 0; i < 2000 && serving_.load() && turns_.load() < seen + 2; ++i)
      std::this_thread::sleep_for(1ms);
  }
  void serving(bool on) const { serving_ = on; }
  void turn() const { ++turns_; }
  // Runs in each pause, after time moved: what the other side does in step with the fake time.
  std::function<void()> onSleep;

 private:
  mutable std::mutex mutex_;
  mutable zwil::Date now_;
  mutable std::atomic<uint64_t> turns_{0};
  mutable std::atomic<bool> serving_{false};
};

const zwil::Date kStart = zwil::dateFromMillis(1'800'000'000'000.0);

std::size_t entries(const fs::path& folder) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

class Bridge : public ::testing::Test {
 protected:
  Bridge()
      : clock_(std::make_shared<FakeClock>(kStart)),
        bridge_(zwil::ZwilStore(home_.root() / "data"), AppBridge::Launch::never, clock_) {}

  // Plays the application: keeps taking commands, starts each and answers it with `answer`,
  // until send ends.
  void serve(const std::function<void(const AppBridge::Command&)>& answer) {
    clock_->serving(true);
    server_ = std::thread([this, answer] {
      while (!done_) {
        for (const auto& command : bridge_.takeCommands())
          if (bridge_.startCommand(command).outcome == Start::run) answer(command);
        clock_->turn();
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  void stop() {
    done_ = true;
    clock_->serving(false);
    if (server_.joinable()) server_.join();
  }
  ~Bridge() override { stop(); }

  // Runs send and returns its error message, or "" when it returned.
  std::string sendError(const JSONValue::Object& arguments = {}, double timeout = 1200) {
    try {
      last_ = bridge_.send("find_photo_duplicates", arguments, timeout);
    } catch (const ostra::ActionError& e) {
      stop();
      return e.what();
    }
    stop();
    return "";
  }
  double elapsedSeconds() const { return (clock_->now() - kStart).count() / 1000.0; }

  TempHome home_;
  std::shared_ptr<FakeClock> clock_;
  AppBridge bridge_;
  std::thread server_;
  std::atomic<bool> done_{false};
  ostra::ActionResult last_;
};

TEST_F(Bridge, ReplyTextBecomesTheResultOrTheError) {
  struct Case {
    bool ok;
    std::string text;
  };
  for (const Case& c : {Case{true, "Photo scan photos-1: 2 group(s)"}, Case{false, "Photo scan x not found."}}) {
    SCOPED_TRACE(c.text);
    done_ = false;
    std::vector<AppBridge::Command> seen;
    serve([&](const AppBridge::Command& command) {
      seen.push_back(command);
      bridge_.reply({command.id, c.ok, c.text});
    });
    const JSONValue::Object arguments{{"year", 2024}, {"since", "30d"}};
    const std::string error = sendError(arguments);
    EXPECT_EQ(error, c.ok ? "" : c.text);
    if (c.ok) {
      EXPECT_EQ(last_, (ostra::ActionResult{c.text, std::nullopt}));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "find_photo_duplicates");
    EXPECT_EQ(seen[0].arguments, arguments);
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.outbox()), 0u);
  }
  EXPECT_EQ(testing_support::modeOf(bridge_.base), 0700u);
}

TEST_F(Bridge, AnUntakenCommandWithoutALiveHeartbeatEndsOnTheFirstPollAfterSixSeconds) {
  struct Case {
    const char* name;
    std::optional<std::string> alive;  // heartbeat file content, or none
  };
  const std::string stale = zwil::BridgeCodec::heartbeatLine(kStart - 7s, 1);
  // A live process of the application's name that does not answer: frozen, or another program
  // that took over a dead application's process id. A command it never took is withdrawn all the
  // same, not waited for.
  NamedProcess frozen("ZwilBrumoApp");
  ASSERT_GT(frozen.pid(), 0);
  const std::string staleAlive = zwil::BridgeCodec::heartbeatLine(kStart - 7s, frozen.pid());
  for (const Case& c :
       {Case{"no heartbeat", std::nullopt}, Case{"unreadable heartbeat", "soon 12 v1.0.0"},
        Case{"heartbeat seven seconds old", stale},
        Case{"an old heartbeat of a live application", staleAlive}}) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    fs::create_directories(bridge_.base);
    fs::remove(bridge_.aliveFile());
    if (c.alive) writeFile(bridge_.aliveFile(), *c.alive);
    EXPECT_EQ(sendError(), zwil::BridgeTexts::notResponding);
    // Six seconds exactly is not yet more than six: the pass after it decides.
    EXPECT_DOUBLE_EQ(elapsedSeconds(), 6.3);
    // Nobody took it, so nobody may run it later.
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
  }
}

TEST_F(Bridge, AFreshHeartbeatWaitsUntilTheTimeOutWhetherOrNotTheCommandWasTaken) {
  // The application beats but never takes the command. It beats in step with the fake time: a
  // thread of its own falls behind it on a busy machine and looks like an application gone silent.
  bridge_.heartbeat();
  clock_->onSleep = [this] { bridge_.heartbeat(); };
  EXPECT_EQ(sendError({}, 30), zwil::BridgeTexts::notInTime);
  EXPECT_GE(elapsedSeconds(), 30.0);
  EXPECT_LT(elapsedSeconds(), 30.4);

  // The application took the command and works on, beating.
  clock_ = std::make_shared<FakeClock>(kStart);
  bridge_.clock = clock_;
  clock_->onSleep = [this] { bridge_.heartbeat(); };
  done_ = false;
  serve([](const AppBridge::Command&) {});
  EXPECT_EQ(sendError({}, 60), zwil::BridgeTexts::notInTime);
  clock_->onSleep = nullptr;
  EXPECT_GE(elapsedSeconds(), 60.0);
}

TEST_F(Bridge, AnApplicationThatStopsBeatingWhileItWorksIsNotRespondingSixSecondsLater) {
  struct Case {
    const char* name;
    bool removeHeartbeat;  // the file goes too, as when the data folder is cleaned
  };
  for (const Case& c :
       {Case{"the heartbeat goes stale", false}, Case{"the heartbeat file goes", true}}) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    // It beats for the first 20 seconds of the request, then dies.
    clock_->onSleep = [this, c] {
      if (clock_->now() - kStart <= 20s) bridge_.heartbeat();
      else if (c.removeHeartbeat) fs::remove(bridge_.aliveFile());
    };
    bridge_.heartbeat();
    done_ = false;
    serve([](const AppBridge::Command&) {});
    EXPECT_EQ(sendError({}, 1200), zwil::BridgeTexts::notResponding);
    clock_->onSleep = nullptr;
    EXPECT_GT(elapsedSeconds(), 20.0);
    EXPECT_LT(elapsedSeconds(), 27.0);  // not the 1,200 s of the time-out
  }
}

TEST_F(Bridge, AnOutboxThatIsALinkEndsTheWaitWithAClearError) {
  const fs::path target = home_.work() / "elsewhere";
  fs::create_directories(target);
  const std::string expected =
      "The bridge folder " + bridge_.outbox().string() +
      " is not a folder (a file or a link is in its place). Remove it, then try again.";

  // There before the request: nothing is sent at all.
  fs::create_directories(bridge_.base);
  fs::create_symlink(target, bridge_.outbox());
  EXPECT_EQ(sendError(), expected);
  EXPECT_EQ(elapsedSeconds(), 0.0);
  EXPECT_EQ(entries(bridge_.inbox()), 0u);
  fs::remove(bridge_.outbox());

  // Planted while the application works: it cannot reply, says why in its log and to its
  // caller, and the requester ends on its next poll.
  std::optional<std::string> unanswered;
  done_ = false;
  serve([&](const AppBridge::Command& command) {
    fs::remove_all(bridge_.outbox());
    fs::create_symlink(target, bridge_.outbox());
    unanswered = bridge_.reply({command.id, true, "done"});
  });
  EXPECT_EQ(sendError(), expected);
  EXPECT_LT(elapsedSeconds(), 1.0);
  EXPECT_EQ(entries(target), 0u);
  ASSERT_TRUE(unanswered);
  EXPECT_NE(
      unanswered->find("Could not answer a request from your AI assistant: The bridge folder " +
                       bridge_.outbox().string() + " is not a folder"),
      std::string::npos)
      << *unanswered;
  const std::string log =
      readFile(home_.root() / "home/.local/state/app.velmora.zwilbrumo/app.log");
  EXPECT_NE(log.find(*unanswered), std::string::npos) << log;
}

TEST_F(Bridge, FilesOverTheBoundAreSetAsideUnreadWithAClearError) {
  // Sparse files: the size is there, the disk is not used. Made beside the target and renamed
  // in, so a reader polling the folder never sees the one-byte file before it grows.
  const auto oversized = [](const fs::path& path) {
    const fs::path making = path.parent_path().parent_path() / (path.filename().string() + ".making");
    writeFile(making, "{");
    fs::resize_file(making, AppBridge::maxFileBytes + 1);
    fs::rename(making, path);
  };
  // A reply over the bound.
  done_ = false;
  std::string id;
  serve([&](const AppBridge::Command& command) {
    id = command.id;
    fs::create_directories(bridge_.outbox());
    oversized(bridge_.outbox() / (command.id + ".json"));
  });
  EXPECT_EQ(sendError(), zwil::BridgeTexts::oversizedReply);
  EXPECT_EQ(entries(bridge_.outbox()), 0u);
  EXPECT_EQ(fs::file_size(bridge_.setAsideFolder() / (id + ".json")), AppBridge::maxFileBytes + 1);

  // A reply exactly at the bound is read.
  const std::string reply = zwil::BridgeCodec::encode(AppBridge::Reply{"R", true, "x"});
  writeFile(bridge_.outbox() / "R.json",
            reply + std::string(AppBridge::maxFileBytes - reply.size(), ' '));
  EXPECT_EQ(zwil::BridgeFiles::readOwnFile((bridge_.outbox() / "R.json").string(),
                                           AppBridge::maxFileBytes)
                .content->size(),
            AppBridge::maxFileBytes);

  // A command over the bound is answered with an error, never run, and never read again.
  fs::create_directories(bridge_.inbox());
  oversized(bridge_.inbox() / "BIG.json");
  EXPECT_TRUE(bridge_.takeCommands().empty());
  EXPECT_FALSE(fs::exists(bridge_.inbox() / "BIG.json"));
  EXPECT_TRUE(fs::exists(bridge_.setAsideFolder() / "BIG.json"));
  EXPECT_EQ(zwil::BridgeCodec::decodeReply(readFile(bridge_.outbox() / "BIG.json")),
            (AppBridge::Reply{"BIG", false, std::string(zwil::BridgeTexts::oversizedCommand)}));

  // A heartbeat over the bound is no heartbeat.
  oversized(bridge_.aliveFile());
  EXPECT_EQ(bridge_.lastHeartbeat(), std::nullopt);
}

TEST_F(Bridge, AReplyThatCannotBeTrustedIsAClearErrorAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<void(const AppBridge::Command&, const fs::path& reply)> write;
    std::string_view error;
  };
  const fs::path elsewhere = home_.work() / "planted.json";
  const Case cases[] = {
      {"not JSON", [](auto&, const fs::path& p) { writeFile(p, "{\"id\": \"cut"); }, zwil::BridgeTexts::unreadableReply},
      {"a key missing", [](auto& c, const fs::path& p) { writeFile(p, "{\"id\":\"" + c.id + "\",\"ok\":true}"); },
       zwil::BridgeTexts::unreadableReply},
      {"ok is not a boolean",
       [](auto& c, const fs::path& p) { writeFile(p, "{\"id\":\"" + c.id + "\",\"ok\":1,\"text\":\"x\"}"); },
       zwil::BridgeTexts::unreadableReply},
      {"a reply for another id",
       [](auto&, const fs::path& p) { writeFile(p, zwil::BridgeCodec::encode(AppBridge::Reply{"OTHER", true, "x"})); },
       zwil::BridgeTexts::foreignReply},
      {"a symbolic link",
       [&](auto& c, const fs::path& p) {
         writeFile(elsewhere, zwil::BridgeCodec::encode(AppBridge::Reply{c.id, true, "planted"}));
         fs::create_directories(p.parent_path());
         fs::create_symlink(elsewhere, p);
       },
       zwil::BridgeTexts::unreadableReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    done_ = false;
    serve([&](const AppBridge::Command& command) {
      c.write(command, bridge_.outbox() / (command.id + ".json"));
    });
    EXPECT_EQ(sendError(), c.error);
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.outbox()), 0u);
  }
  EXPECT_TRUE(fs::exists(elsewhere));  // the link is removed, never what it points at
}

// Something put where a bridge folder belongs.
struct Planted {
  const char* name;
  std::function<void()> plant;
};

TEST_F(Bridge, ABridgeFolderThatIsAFileOrALinkIsRefused) {
  const fs::path data = home_.root() / "data";
  const fs::path target = home_.work() / "target";
  fs::create_directories(target);
  const Planted cases[] = {
      {"a file", [&] { writeFile(data / "bridge", "not a folder"); }},
      {"a link to a folder",
       [&] {
         fs::create_directories(data);
         fs::create_symlink(target, data / "bridge");
       }},
      {"an inbox that is a link",
       [&] {
         fs::create_directories(data / "bridge");
         fs::create_symlink(target, data / "bridge" / "inbox");
       }},
      // No application could claim the command: the request would wait its whole time-out.
      {"a claimed folder that is a link",
       [&] {
         fs::create_directories(data / "bridge");
         fs::create_symlink(target, data / "bridge" / "claimed");
       }},
      {"a claimed folder that is a file", [&] { writeFile(data / "bridge" / "claimed", ""); }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    c.plant();
    const std::string error = sendError();
    EXPECT_NE(error.find("is not a folder (a file or a link is in its place)"), std::string::npos) << error;
    EXPECT_EQ(elapsedSeconds(), 0.0);
    EXPECT_EQ(entries(target), 0u);
    EXPECT_EQ(entries(data / "bridge" / "inbox"), 0u);
  }
}

TEST_F(Bridge, ACommandThatCannotBeClaimedIsAnsweredAtOnceAndNeverRuns) {
  const fs::path target = home_.work() / "target";
  fs::create_directories(target);
  const Planted cases[] = {
      {"a link", [&] { fs::create_symlink(target, bridge_.claimed()); }},
      {"a file", [&] { writeFile(bridge_.claimed(), ""); }},
  };
  const std::string expected =
      std::string(zwil::BridgeTexts::unclaimable) + "The bridge folder " +
      bridge_.claimed().string() +
      " is not a folder (a file or a link is in its place). Remove it, then try again.";
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    bridge_.heartbeat();
    // Planted once the request is on its way, before the application's pump looks at the inbox.
    bool planted = false;
    clock_->onSleep = [&] {
      if (!planted) {
        fs::remove_all(bridge_.claimed());
        c.plant();
        planted = true;
      }
      EXPECT_TRUE(bridge_.takeCommands().empty());
    };
    EXPECT_EQ(sendError(), expected);
    clock_->onSleep = nullptr;
    EXPECT_LT(elapsedSeconds(), 1.0);  // not the time-out
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.outbox()), 0u);
    EXPECT_EQ(entries(target), 0u);
    fs::remove_all(bridge_.claimed());
  }
}

TEST_F(Bridge, ACommandTheApplicationCannotReadIsAnsweredAtOnce) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& id)> content;
    std::string_view error;
  };
  const Case cases[] = {
      {"not JSON", [](const std::string&) { return std::string("{\"id\": \"cut"); },
       zwil::BridgeTexts::undecodable},
      {"a key missing",
       [](const std::string& id) {
         return "{\"id\":\"" + id + "\",\"name\":\"get_scan\",\"arguments\":{}}";
       },
       zwil::BridgeTexts::undecodable},
      {"another id than its file",
       [](const std::string&) {
         return *zwil::BridgeCodec::encode(AppBridge::Command{"OTHER", "get_scan", {}, kStart});
       },
       zwil::BridgeTexts::misnamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    bridge_.heartbeat();
    // The command is changed in the inbox (as by a tool of another version) before the
    // application's pump looks at it.
    bool changed = false;
    clock_->onSleep = [&] {
      if (!changed) {
        for (const auto& entry : fs::directory_iterator(bridge_.inbox()))
          writeFile(entry.path(), c.content(entry.path().stem().string()));
        changed = true;
      }
      EXPECT_TRUE(bridge_.takeCommands().empty());
    };
    EXPECT_EQ(sendError(), c.error);
    clock_->onSleep = nullptr;
    EXPECT_LT(elapsedSeconds(), 1.0);  // not the time-out
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.claimed()), 0u);
    EXPECT_EQ(entries(bridge_.outbox()), 0u);
  }
}

TEST_F(Bridge, ACommandThatCannotBeWrittenFailsWithoutAPartialFile) {
  fs::create_directories(bridge_.inbox());
  const std::string result = runInChild([&]() -> std::string {
    // A file-size limit stands in for a full disk: the write fails part way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = sendError({{"year", 2024}});
    if (error.find("Could not write") == std::string::npos) return "unexpected: " + error;
    return "";
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(entries(bridge_.inbox()), 0u);

  EXPECT_EQ(sendError({{"similarity", std::numeric_limits<double>::quiet_NaN()}}), zwil::BridgeTexts::unencodable);
  EXPECT_EQ(entries(bridge_.inbox()), 0u);
}

TEST_F(Bridge, ACommandGivenUpOnBeforeItStartedNeverRuns) {
  struct Case {
    const char* name;
    bool claimed;  // the application claimed it before it hung
  };
  for (const Case& c : {Case{"still in the inbox", false}, Case{"claimed, not started", true}}) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    // The application beat once, then hangs (as one frozen for seven seconds would).
    bridge_.heartbeat();
    std::vector<AppBridge::Command> taken;
    clock_->onSleep = [&] {
      if (c.claimed && taken.empty()) taken = bridge_.takeCommands();
    };
    EXPECT_EQ(sendError(), zwil::BridgeTexts::notResponding);
    clock_->onSleep = nullptr;
    EXPECT_DOUBLE_EQ(elapsedSeconds(), 6.3);
    // It wakes up: the command is gone, or taken back before it could start.
    if (c.claimed) {
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_EQ(bridge_.startCommand(taken[0]).outcome, Start::withdrawn);
    }
    EXPECT_TRUE(bridge_.takeCommands().empty());
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.claimed()), 0u);
    EXPECT_EQ(entries(bridge_.outbox()), 0u);
  }
}

TEST_F(Bridge, AStoppedSenderTakesBackACommandThatHasNotStarted) {
  struct Case {
    const char* name;
    bool started;  // the application started it before the stop
    std::string_view error;
  };
  for (const Case& c : {Case{"not started", false, zwil::BridgeTexts::stoppedUnstarted},
                        Case{"started", true, zwil::BridgeTexts::stoppedStarted}}) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    bridge_.heartbeat();
    clock_->onSleep = [&] {
      bridge_.heartbeat();
      if (c.started)
        for (const auto& command : bridge_.takeCommands()) bridge_.startCommand(command);
    };
    std::string error;
    try {
      bridge_.send("find_photo_duplicates", {}, 1200,
                   [this] { return clock_->now() - kStart >= 2s; });
    } catch (const ostra::ActionError& e) {
      error = e.what();
    }
    clock_->onSleep = nullptr;
    EXPECT_EQ(error, c.error);
    EXPECT_LT(elapsedSeconds(), 2.5);  // the next poll, not the time-out
    EXPECT_EQ(entries(bridge_.inbox()), 0u);
    EXPECT_EQ(entries(bridge_.claimed()), 0u);
  }
}

// Once an ending process has begun to take its commands back, a command it would write now is
// refused and never reaches the inbox (in a child: the withdrawal is for the whole process).
TEST_F(Bridge, ACommandWrittenAfterTheWithdrawalBeganIsRefused) {
  const std::string failure = runInChild([this]() -> std::string {
    zwil::PendingCommands::withdrawAll();
    std::string error = "<sent>";
    try {
      bridge_.send("find_photo_duplicates", {}, 1200);
    } catch (const ostra::ActionError& e) {
      error = e.what();
    }
    if (error != zwil::BridgeTexts::stoppedUnstarted) return "send ended with: " + error;
    if (entries(bridge_.inbox()) != 0) return "a command reached the inbox";
    return "";
  });
  EXPECT_EQ(failure, "");
}

TEST_F(Bridge, ACommandThatCannotBeTakenBackIsSaidToMayStillRun) {
  // The application beat once, then hangs; meanwhile the inbox is moved and a link put in its
  // place, so the command cannot be removed through it.
  bridge_.heartbeat();
  const fs::path moved = bridge_.base / "inbox-moved";
  bool replaced = false;
  clock_->onSleep = [&] {
    if (!replaced) {
      fs::rename(bridge_.inbox(), moved);
      fs::create_directory_symlink(moved, bridge_.inbox());
      replaced = true;
    }
  };
  const std::string error = sendError();
  clock_->onSleep = nullptr;
  EXPECT_TRUE(error.starts_with(std::string(zwil::BridgeTexts::notResponding) + " " +
                                std::string(zwil::BridgeTexts::notWithdrawn) + "could not remove " +
                                bridge_.inbox().string() + "/"))
      << error;
  EXPECT_EQ(entries(moved), 1u);  // there still, for whoever reads that folder
}

TEST_F(Bridge, AStartedCommandIsWaitedForWhileItsApplicationLives) {
  struct Case {
    const char* name;
    bool lives;  // the process the heartbeat names is still there
    std::string error;
  };
  const Case cases[] = {
      {"hangs for twenty seconds after the start, then answers", true, ""},
      {"dies after the start", false, std::string(zwil::BridgeTexts::notResponding)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock_ = std::make_shared<FakeClock>(kStart);
    bridge_.clock = clock_;
    NamedProcess app("ZwilBrumoApp");
    ASSERT_GT(app.pid(), 0);
    // Its last heartbeat, written as it started the command; then nothing but the answer.
    writeFile(bridge_.aliveFile(), zwil::BridgeCodec::heartbeatLine(kStart, app.pid()));
    if (!c.lives) app.end();
    std::optional<AppBridge::Command> running;
    bool answered = false;
    clock_->onSleep = [&] {
      if (!running) {
        for (const auto& command : bridge_.takeCommands())
          if (bridge_.startCommand(command).outcome == Start::run) running = command;
      } else if (c.lives && !answered && clock_->now() - kStart >= 20s) {
        bridge_.reply({running->id, true, "Moved 1500 photo(s) to the Trash."});
        answered = true;
      }
    };
    EXPECT_EQ(sendError(), c.error);
    clock_->onSleep = nullptr;
    ASSERT_TRUE(running);
    if (c.lives) {
      EXPECT_EQ(last_.text, "Moved 1500 photo(s) to the Trash.");
      EXPECT_GE(elapsedSeconds(), 20.0);
    } else {
      EXPECT_DOUBLE_EQ(elapsedSeconds(), 6.3);
    }
    EXPECT_EQ(entries(bridge_.claimed()), 0u);
    fs::remove_all(bridge_.outbox());
  }
}

TEST_F(Bridge, TheApplicationOfThisDataFolderIsTheLiveOneItsHeartbeatNames) {
  // No session bus: the heartbeat alone decides whether an application serves this data folder.
  const fs::path runtime = home_.root() / "run";
  fs::create_directories(runtime);
  ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  ScopedEnv noRuntimeBus("XDG_RUNTIME_DIR", runtime.c_str());
  NamedProcess app("ZwilBrumoApp");
  NamedProcess gone("ZwilBrumoApp");
  ASSERT_GT(app.pid(), 0);
  ASSERT_GT(gone.pid(), 0);
  gone.end();
  struct Case {
    const char* name;
    std::optional<std::string> alive;
    bool running;
  };
  const Case cases[] = {
      {"a live application", zwil::BridgeCodec::heartbeatLine(kStart, app.pid()), true},
      {"a live application, silent for an hour",
       zwil::BridgeCodec::heartbeatLine(kStart - 1h, app.pid()), true},
      {"an application that ended", zwil::BridgeCodec::heartbeatLine(kStart, gone.pid()), false},
      {"another program of ours", zwil::BridgeCodec::heartbeatLine(kStart, ::getpid()), false},
      {"no process id", "1800000000.0", false},
      {"no heartbeat", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(bridge_.aliveFile());
    if (c.alive) writeFile(bridge_.aliveFile(), *c.alive);
    EXPECT_EQ(bridge_.appAlive(), c.running);
    EXPECT_EQ(bridge_.appRunning(), c.running);
  }
  // An application serving another data folder beats there, not here.
  const AppBridge elsewhere(zwil::ZwilStore(home_.root() / "other-data"), AppBridge::Launch::never,
                            clock_);
  fs::create_directories(elsewhere.base);
  writeFile(elsewhere.aliveFile(), zwil::BridgeCodec::heartbeatLine(kStart, app.pid()));
  fs::remove(bridge_.aliveFile());
  EXPECT_FALSE(bridge_.appRunning());
}

TEST_F(Bridge, AHeartbeatOrReplyOfAnotherUserReadsAsNone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const unsigned other = unprivilegedUid();
  NamedProcess app("ZwilBrumoApp");
  ASSERT_GT(app.pid(), 0);
  fs::create_directories(bridge_.base);
  writeFile(bridge_.aliveFile(), zwil::BridgeCodec::heartbeatLine(clock_->now(), app.pid()));
  ASSERT_TRUE(bridge_.lastHeartbeat());
  ASSERT_TRUE(bridge_.appAlive());
  ASSERT_EQ(::chown(bridge_.aliveFile().c_str(), other, other), 0);
  EXPECT_EQ(bridge_.lastHeartbeat(), std::nullopt);
  EXPECT_FALSE(bridge_.appAlive());

  // A reply with the right id and text, but another user's file: no answer of the application.
  serve([&](const AppBridge::Command& command) {
    const fs::path reply = bridge_.outbox() / (command.id + ".json");
    writeFile(reply, zwil::BridgeCodec::encode(AppBridge::Reply{command.id, true, "planted"}));
    ::chown(reply.c_str(), other, other);
  });
  EXPECT_EQ(sendError(), zwil::BridgeTexts::unreadableReply);
  EXPECT_EQ(entries(bridge_.outbox()), 0u);
}

TEST_F(Bridge, TheSweepRemovesOnlyLeftoversOlderThanADay) {
  // Files last written `age` before the bridge's now.
  const auto aged = [](const fs::path& path, std::chrono::hours age) {
    const double seconds = zwil::millisOf(kStart - zwil::Millis(age)) / 1000.0;
    const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  };
  const auto planted = [&](const fs::path& path, std::chrono::hours age) {
    writeFile(path, "{}");
    aged(path, age);
  };
  const fs::path elsewhere = home_.work() / "elsewhere.json";
  planted(elsewhere, 48h);
  planted(bridge_.claimed() / "old.json", 25h);
  planted(bridge_.claimed() / "recent.json", 23h);
  planted(bridge_.setAsideFolder() / "old.json", 25h);
  planted(bridge_.setAsideFolder() / "recent.json", 1h);
  fs::create_directories(bridge_.setAsideFolder() / "folder");
  aged(bridge_.setAsideFolder() / "folder", 25h);
  fs::create_symlink(elsewhere, bridge_.setAsideFolder() / "link");
  aged(bridge_.setAsideFolder() / "link", 25h);
  planted(bridge_.inbox() / "old.json", 25h);
  planted(bridge_.outbox() / "old.json", 25h);
  if (::geteuid() == 0) {
    planted(bridge_.claimed() / "theirs.json", 25h);
    ASSERT_EQ(
        ::lchown((bridge_.claimed() / "theirs.json").c_str(), unprivilegedUid(), unprivilegedUid()),
        0);
  }

  bridge_.sweep();
  for (const fs::path& gone :
       {bridge_.claimed() / "old.json", bridge_.setAsideFolder() / "old.json",
        bridge_.setAsideFolder() / "link"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
  for (const fs::path& kept :
       {bridge_.claimed() / "recent.json", bridge_.setAsideFolder() / "recent.json",
        bridge_.setAsideFolder() / "folder", bridge_.inbox() / "old.json",
        bridge_.outbox() / "old.json", elsewhere})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  if (::geteuid() == 0) {
    EXPECT_TRUE(fs::exists(bridge_.claimed() / "theirs.json"));
  }

  // A claimed folder that is a link: what it points at is left alone.
  fs::remove_all(bridge_.claimed());
  fs::create_symlink(elsewhere.parent_path(), bridge_.claimed());
  bridge_.sweep();
  EXPECT_TRUE(fs::exists(elsewhere));
}

class Inbox : public Bridge {
 protected:
  void command(const std::string& file, const std::string& id, zwil::Date sent) {
    writeFile(bridge_.inbox() / file,
              *zwil::BridgeCodec::encode(AppBridge::Command{id, "get_scan", {{"scan_id", "latest"}}, sent}));
  }
};

TEST_F(Inbox, TakesOurCommandsOldestFirstAndLeavesTheRestAlone) {
  EXPECT_TRUE(bridge_.takeCommands().empty());  // no inbox at all

  const zwil::Date now = clock_->now();
  command("B.json", "B", now - 1799s);
  command("A.json", "A", now);
  command("C.json", "C", now + 3600s);  // from the future: kept
  command("D.json", "D", now - 1800s);  // exactly half an hour: dropped
  writeFile(bridge_.inbox() / "E.json", "{\"id\":\"E\",\"name\":\"get_scan\",\"arguments\":{}}");  // no "sent"
  writeFile(bridge_.inbox() / "notes.txt", "hello");
  command("F.JSON", "F", now);
  fs::create_directories(bridge_.inbox() / "folder.json");
  command("../elsewhere.json", "G", now);
  fs::create_symlink(bridge_.base / "elsewhere.json", bridge_.inbox() / "link.json");

  std::vector<std::string> ids;
  for (const auto& c : bridge_.takeCommands()) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"B", "A", "C"}));
  for (const char* gone : {"A.json", "B.json", "C.json", "D.json", "E.json"})
    EXPECT_FALSE(fs::exists(bridge_.inbox() / gone)) << gone;
  for (const char* kept : {"notes.txt", "F.JSON", "folder.json", "link.json"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(bridge_.inbox() / kept))) << kept;
  EXPECT_TRUE(fs::exists(bridge_.base / "elsewhere.json"));
  EXPECT_TRUE(bridge_.takeCommands().empty());
  // The one that does not decode is answered; the stale one has nobody waiting for it.
  EXPECT_EQ(zwil::BridgeCodec::decodeReply(readFile(bridge_.outbox() / "E.json")),
            (AppBridge::Reply{"E", false, std::string(zwil::BridgeTexts::undecodable)}));
  EXPECT_FALSE(fs::exists(bridge_.outbox() / "D.json"));
}

TEST_F(Inbox, AClaimOrStartThatFailsForAnotherReasonThanAWithdrawalIsAnswered) {
  const fs::path elsewhere = home_.work() / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> beforeTake;   // planted before the claim
    std::function<void()> beforeStart;  // planted between the claim and the start
    std::string reason;                 // the start of the reason after the fixed words
  };
  const Case cases[] = {
      {"the claimed file is a folder",
       [&] { fs::create_directories(bridge_.claimed() / "X.json" / "inside"); }, [] {},
       "Could not move " + (bridge_.inbox() / "X.json").string() + " to " +
           (bridge_.claimed() / "X.json").string() + ": "},
      {"claimed/ became a link before the start", [] {},
       [&] {
         fs::rename(bridge_.claimed(), elsewhere);
         fs::create_directory_symlink(elsewhere, bridge_.claimed());
       },
       "Could not remove " + (bridge_.claimed() / "X.json").string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(bridge_.base);
    fs::remove_all(elsewhere);
    fs::create_directories(bridge_.claimed());
    command("X.json", "X", clock_->now());
    c.beforeTake();
    const std::vector<AppBridge::Command> taken = bridge_.takeCommands();
    c.beforeStart();
    // A start refused is answered as the application answers it.
    for (const auto& command : taken) {
      const AppBridge::Start start = bridge_.startCommand(command);
      EXPECT_EQ(start.outcome, Start::refused);
      if (start.outcome == Start::refused) bridge_.reply({command.id, false, start.reason});
    }
    const std::optional<AppBridge::Reply> answer =
        zwil::BridgeCodec::decodeReply(readFile(bridge_.outbox() / "X.json"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "X");
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->text.starts_with(std::string(zwil::BridgeTexts::unclaimable) + c.reason))
        << answer->text;
  }
}

TEST_F(Inbox, TwoApplicationsOnOneInboxTakeEachCommandExactlyOnce) {
  constexpr int kCommands = 400;
  fs::create_directories(bridge_.inbox());
  for (int i = 0; i < kCommands; ++i)
    command("C" + std::to_string(i) + ".json", "C" + std::to_string(i), clock_->now());
  std::mutex mutex;
  std::map<std::string, int> runs;
  std::vector<std::thread> applications;
  for (int a = 0; a < 4; ++a)
    applications.emplace_back([&] {
      for (int pass = 0; pass < 50; ++pass)
        for (const auto& c : bridge_.takeCommands()) {
          if (bridge_.startCommand(c).outcome != Start::run) continue;
          std::lock_guard lock(mutex);
          ++runs[c.id];
        }
    });
  for (auto& t : applications) t.join();
  EXPECT_EQ(runs.size(), static_cast<std::size_t>(kCommands));
  for (const auto& [id, n] : runs) EXPECT_EQ(n, 1) << id;
  EXPECT_EQ(entries(bridge_.inbox()), 0u);
  EXPECT_EQ(entries(bridge_.claimed()), 0u);
}

TEST_F(Inbox, AWithdrawalAndAStartHaveExactlyOneWinner) {
  // The sender gives up while the application claims and starts the command, or (every other
  // round) while it starts one it claimed earlier: either it never runs and the sender knows, or
  // it runs and the sender cannot take it back.
  constexpr int kRounds = 400;
  for (int round = 0; round < kRounds; ++round) {
    const std::string id = "R" + std::to_string(round);
    command(id + ".json", id, clock_->now());
    const bool claimedEarlier = round % 2 == 1;
    std::vector<AppBridge::Command> taken;
    if (claimedEarlier) taken = bridge_.takeCommands();
    std::latch go(2);
    bool tookBack = false, ran = false;
    std::thread sender([&] {
      go.arrive_and_wait();
      tookBack = bridge_.withdraw(id).outcome == Withdrawn::withdrawn;
    });
    std::thread application([&] {
      go.arrive_and_wait();
      if (!claimedEarlier) taken = bridge_.takeCommands();
      for (const auto& c : taken) ran = bridge_.startCommand(c).outcome == Start::run || ran;
    });
    sender.join();
    application.join();
    EXPECT_NE(tookBack, ran) << id;
  }
  EXPECT_EQ(entries(bridge_.inbox()), 0u);
  EXPECT_EQ(entries(bridge_.claimed()), 0u);
  EXPECT_EQ(entries(bridge_.outbox()), 0u);
}

TEST_F(Inbox, ACommandPlantedByAnotherUserIsNeitherRunNorRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a file owned by another user";
  command("X.json", "X", clock_->now());
  ASSERT_EQ(::chown((bridge_.inbox() / "X.json").c_str(), unprivilegedUid(), unprivilegedUid()), 0);
  EXPECT_TRUE(bridge_.takeCommands().empty());
  EXPECT_TRUE(fs::exists(bridge_.inbox() / "X.json"));
}

TEST_F(Bridge, RepliesAndHeartbeats) {
  bridge_.reply({"A/B", true, "x"});
  bridge_.reply({std::string("A\0B", 3), true, "x"});
  EXPECT_EQ(entries(bridge_.outbox()), 0u);
  EXPECT_FALSE(fs::exists(bridge_.outbox() / "A"));
  bridge_.reply({"R1", false, "why"});
  EXPECT_EQ(zwil::BridgeCodec::decodeReply(readFile(bridge_.outbox() / "R1.json")),
            (AppBridge::Reply{"R1", false, "why"}));

  EXPECT_EQ(bridge_.lastHeartbeat(), std::nullopt);
  bridge_.heartbeat();
  EXPECT_EQ(bridge_.lastHeartbeat(), clock_->now());
  EXPECT_EQ(readFile(bridge_.aliveFile()), "1800000000.0 " + std::to_string(::getpid()) + " v1.0.0");

  struct Case {
    std::string line;
    std::optional<double> seconds;
    std::optional<long> pid = std::nullopt;  // the process it names
  };
  for (const Case& c :
       {Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"soon 1 v1.0.0", std::nullopt, 1},
        // Garbage right after the seconds: not a heartbeat.
        Case{"1700000000.25abc 9 v1.0.0", std::nullopt, 9}, Case{"1700000000.25x", std::nullopt},
        Case{"1700000000.25e 9 v1.0.0", std::nullopt, 9},
        Case{"1700000000.25\t9 v1.0.0", std::nullopt}, Case{"0x10 9 v1.0.0", std::nullopt, 9},
        Case{"inf 9 v1.0.0", std::nullopt, 9}, Case{"  1700000000.25 9 v1.0.0", 1700000000.25, 9},
        Case{"12.5", 12.5}, Case{"12.5 0 v1.0.0", 12.5}, Case{"12.5 -3 v1.0.0", 12.5},
        Case{"12.5 12x v1.0.0", 12.5}, Case{"12.5 +4", 12.5}, Case{"12.5 4", 12.5, 4}}) {
    SCOPED_TRACE(c.line);
    writeFile(bridge_.aliveFile(), c.line);
    const auto beat = bridge_.lastHeartbeat();
    if (!c.seconds) {
      EXPECT_EQ(beat, std::nullopt);
    } else {
      EXPECT_EQ(beat, zwil::dateFromMillis(*c.seconds * 1000.0));
    }
    EXPECT_EQ(zwil::BridgeCodec::heartbeatPid(c.line), c.pid);
  }
}

}  // namespace
