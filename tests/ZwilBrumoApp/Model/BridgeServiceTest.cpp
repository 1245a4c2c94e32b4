// The application's side of the bridge: commands in the inbox are run through the registry one
// at a time, in the order sent, and each gets exactly one reply in the outbox.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "AppFixtures.h"
#include "OstraCore/ActionRegistry.h"
#include "OstraCore/Schema.h"
#include "Platform/Uuid.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/DataFolder.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zwil::BrumoModel;

// Actions whose effects the test can see: what ran, in which order, and one that waits.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> ran;  // guarded by mutex
  std::atomic<bool> release{false};
  std::atomic<bool> stopWaits{false};  // the stoppable action runs
  std::atomic<bool> sawStop{false};    // and its stop reached it

  ostra::ActionRegistry registry() {
    using ostra::AgentAction;
    using ostra::JSONValue;
    std::vector<AgentAction> actions;
    actions.push_back(
        AgentAction{"echo", "Echo", "Returns its text.",
                    ostra::Schema::object({{"text", ostra::Schema::string("the text")}}, {"text"}),
                    true, false, [this](const ostra::Arguments& args, const ostra::Stop&) {
                      const std::string text = args.string("text");
                      std::lock_guard lock(mutex);
                      ran.push_back(text);
                      return ostra::ActionResult{text, std::nullopt};
                    }});
    actions.push_back(
        AgentAction{"fail", "Fail", "Always fails.", ostra::Schema::object({}), true, false,
                    [](const ostra::Arguments&, const ostra::Stop&) -> ostra::ActionResult {
                      throw ostra::ActionError("It broke.");
                    }});
    const auto waitForRelease = [this](const ostra::Arguments&, const ostra::Stop&) {
      // A test that never releases it fails instead of hanging.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!release.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return ostra::ActionResult{release.load() ? "released" : "never released", std::nullopt};
    };
    // Works until its caller stops it (a long photo find, say), then reports whether it was.
    actions.push_back(AgentAction{
        "until_stopped", "Until stopped", "Returns once stopped.", ostra::Schema::object({}), true,
        false, [this](const ostra::Arguments&, const ostra::Stop& stop) {
          stopWaits = true;
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (!(stop && stop()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          sawStop = stop && stop();
          return ostra::ActionResult{"stopped", std::nullopt};
        }});
    actions.push_back(AgentAction{"wait", "Wait", "Returns once released.",
                                  ostra::Schema::object({}), true, false, waitForRelease});
    // The window's own photo work, as long as the test wants.
    actions.push_back(
        AgentAction{"album_photo_duplicates", "Album", "Returns once released.",
                    ostra::Schema::object({{"scan_id", ostra::Schema::string("the scan")}}, {}),
                    true, false, waitForRelease});
    return ostra::ActionRegistry(std::move(actions));
  }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex);
    return ran;
  }
};

class BridgeServiceTest : public AppTest {
 protected:
  Recorder recorder;
  ostra::ActionRegistry actions = recorder.registry();

  fs::path bridge() const { return store().base / "bridge"; }
  fs::path inbox() const { return bridge() / "inbox"; }
  fs::path outbox() const { return bridge() / "outbox"; }

  std::unique_ptr<BrumoModel> makeBridgeModel() {
    return loaded(std::make_unique<BrumoModel>(answers.prompts(), &actions));
  }

  // Writes a command file as the tool does; returns its id.
  std::string command(const std::string& name, json arguments, double secondsAgo = 0) {
    const std::string id = platform::uuidString();
    const double sent = zwil::millisOf(zwil::now()) - secondsAgo * 1000.0;
    json c = {{"id", id}, {"name", name}, {"arguments", std::move(arguments)}, {"sent", sent}};
    writeFile(inbox() / (id + ".json"), c.dump());
    return id;
  }
  std::string echo(const std::string& text, double secondsAgo = 0) {
    return command("echo", {{"text", text}}, secondsAgo);
  }
  // Saves a photo scan the window then shows, so that its photo actions can run.
  void savePhotoScan() {
    zwil::PhotoScanResult scan;
    scan.id = "photos-test";
    scan.created = zwil::now();
    scan.rules = zwil::PhotoScanResult::currentRules;
    scan.scanned = 3;
    store().savePhotos(scan);
  }
  bool answered(const std::string& id) const { return fs::exists(outbox() / (id + ".json")); }
  json reply(const std::string& id) const { return json::parse(readFile(outbox() / (id + ".json"))); }
  std::size_t replies() const {
    std::size_t n = 0;
    if (fs::exists(outbox()))
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(outbox())) ++n;
    return n;
  }
};

TEST_F(BridgeServiceTest, StartWritesTheHeartbeatAndServesWaitingCommandsInSentOrder) {
  const std::string second = echo("second result\nwith a second line", 1);
  const std::string first = echo("first", 2);
  auto model = makeBridgeModel();
  const std::string alive = readFile(bridge() / "alive");
  EXPECT_NE(alive.find(" " + std::to_string(::getpid()) + " v1.0.0"), std::string::npos) << alive;
  EXPECT_EQ(model->photos().status(), "Working on a request from your AI assistant…");

  ASSERT_TRUE(waitUntil([&] { return answered(first) && answered(second); }));
  EXPECT_EQ(recorder.log(), (std::vector<std::string>{"first", "second result\nwith a second line"}));
  EXPECT_EQ(reply(first), (json{{"id", first}, {"ok", true}, {"text", "first"}}));
  EXPECT_EQ(reply(second)["text"], "second result\nwith a second line");
  ASSERT_TRUE(waitUntil([&] { return model->photos().status() == "second result"; }));
  EXPECT_TRUE(fs::is_empty(inbox()));
}

// The start's bridge files (heartbeat, sweep, the waiting commands) are written and read on a
// worker, as every pump's: the model is made before any of it, and the batch begins once the
// commands have arrived.
TEST_F(BridgeServiceTest, TheStartsBridgeFilesAreWrittenAndReadOnAWorker) {
  const std::string id = echo("waiting");
  auto model = std::make_unique<BrumoModel>(answers.prompts(), &actions);
  EXPECT_EQ(model->photos().status(), "");  // nothing was taken on this thread
  model = loaded(std::move(model));
  EXPECT_TRUE(fs::exists(bridge() / "alive"));
  ASSERT_TRUE(waitUntil([&] { return answered(id); }));
  ASSERT_TRUE(waitUntil([&] { return model->photos().status() == "waiting"; }));
}

TEST_F(BridgeServiceTest, FailuresAreAnsweredWithTheirMessage) {
  const struct {
    const char* name;
    std::string action;
    json arguments;
    std::string message;
  } cases[] = {
      {"unknown action", "nope", json::object(), "Unknown action 'nope'."},
      {"missing argument", "echo", json::object(), "Missing required argument 'text' for 'echo'."},
      {"the action's own error", "fail", json::object(), "It broke."},
  };
  auto model = makeBridgeModel();
  for (const auto& c : cases) {
    const std::string id = command(c.action, c.arguments);
    model->pumpBridge();
    ASSERT_TRUE(waitUntil([&] { return answered(id) && model->photos().status() == c.message; }))
        << c.name;
    EXPECT_EQ(reply(id), (json{{"id", id}, {"ok", false}, {"text", c.message}})) << c.name;
  }
}

TEST_F(BridgeServiceTest, StaleAndForeignFilesAreNotServedAndUnreadableOnesAreAnswered) {
  const std::string stale = echo("from long ago", 1801);
  writeFile(inbox() / "garbage.json", "{ not a command");
  writeFile(inbox() / "note.txt", "left alone");
  const std::string fresh = echo("fresh");
  auto model = makeBridgeModel();
  ASSERT_TRUE(waitUntil([&] { return answered(fresh); }));
  settle();
  EXPECT_FALSE(answered(stale));
  EXPECT_EQ(reply("garbage"),
            (json{{"id", "garbage"},
                  {"ok", false},
                  {"text",
                   "The request could not be read (it is not a request this version of "
                   "ZwilBrumo understands), so it did not run."}}));
  EXPECT_EQ(replies(), 2u);
  EXPECT_EQ(recorder.log(), (std::vector<std::string>{"fresh"}));
  EXPECT_FALSE(fs::exists(inbox() / "garbage.json"));
  EXPECT_TRUE(fs::exists(inbox() / "note.txt"));
}

TEST_F(BridgeServiceTest, ABurstOfCommandsIsServedInOrderEachOnce) {
  std::vector<std::string> ids, texts;
  for (int i = 0; i < 100; ++i) {
    texts.push_back("command " + std::to_string(i));
    ids.push_back(echo(texts.back(), 100 - i));
  }
  auto model = makeBridgeModel();
  // The window keeps turning its event loop while the burst is served.
  int ticks = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
  probe.start(1);
  ASSERT_TRUE(
      waitUntil([&] { return replies() == 100u && model->photos().status() == "command 99"; }));
  EXPECT_EQ(recorder.log(), texts);
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(reply(ids[i])["text"], texts[i]);
  EXPECT_GT(ticks, 0);
  // Later pumps find nothing more to run.
  model->pumpBridge();
  settle();
  EXPECT_EQ(recorder.log().size(), 100u);
}

TEST_F(BridgeServiceTest, CommandsArrivingDuringABatchWaitForItsEnd) {
  const std::string slow = command("wait", json::object());
  auto model = makeBridgeModel();
  const std::string next = echo("next");
  model->pumpBridge();  // busy: the new command stays in the inbox
  settle();
  EXPECT_TRUE(fs::exists(inbox() / (next + ".json")));
  EXPECT_FALSE(answered(slow));

  recorder.release = true;
  ASSERT_TRUE(waitUntil([&] { return answered(slow); }));
  settle();
  model->pumpBridge();
  ASSERT_TRUE(waitUntil([&] { return answered(next); }));
  EXPECT_EQ(reply(slow)["text"], "released");
}

TEST_F(BridgeServiceTest, ACommandIsServedWhileACleanupDialogIsOpen) {
  auto k = file("k", "same"), x = file("x", "same");
  store().save(scanOf({group(1, k, {x})}));
  auto model = makeBridgeModel();
  std::string id;
  bool servedMeanwhile = false;
  model->setPrompts(zwil::Prompts{[&](const zwil::Confirmation&) {
                                    // The dialog is open: its own event loop runs the timer's pump.
                                    id = echo("while asking");
                                    servedMeanwhile = waitUntil([&] { return answered(id); }, 10000);
                                    return false;
                                  },
                                  {},
                                  {},
                                  {}});
  model->cleanup().trashSelected();
  EXPECT_TRUE(servedMeanwhile);
  EXPECT_TRUE(fs::exists(x.path));
}

TEST_F(BridgeServiceTest, AVanishedOutboxIsMadeAgainAndThePhotoScanReloaded) {
  auto model = makeBridgeModel();
  const std::string one = echo("one");
  model->pumpBridge();
  ASSERT_TRUE(waitUntil([&] { return answered(one); }));
  settle();
  fs::remove_all(outbox());

  savePhotoScan();
  EXPECT_FALSE(model->photos().scan());

  const std::string two = echo("two");
  model->pumpBridge();
  ASSERT_TRUE(waitUntil([&] { return answered(two) && model->photos().scan().has_value(); }));
  EXPECT_EQ(model->photos().scan()->id, "photos-test");
}

// A cleanup waiting for the data folder, which another process's cleanup holds, waits on its
// worker: the heartbeat stays fresh and requests are still served meanwhile.
TEST_F(BridgeServiceTest, TheHeartbeatAndRequestsGoOnWhileACleanupWaitsForTheDataFolder) {
  auto k = file("k", "same"), x = file("x", "same");
  store().save(scanOf({group(1, k, {x})}));
  auto model = makeBridgeModel();
  model->setBridgeInterval(std::chrono::milliseconds(50));
  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base);
  model->cleanup().trashSelected();
  settle();
  ASSERT_TRUE(model->cleanup().busy());

  const zwil::AppBridge bridge(store(), zwil::AppBridge::Launch::never);
  const zwil::Date waiting = zwil::now();
  EXPECT_TRUE(waitUntil(
      [&] { return bridge.lastHeartbeat() > waiting + std::chrono::milliseconds(300); }, 10000));
  const std::string id = echo("while waiting");
  EXPECT_TRUE(waitUntil([&] { return answered(id); }, 10000));
  EXPECT_TRUE(fs::exists(x.path));
  EXPECT_TRUE(model->cleanup().busy());

  other.reset();
  finish(*model);
  EXPECT_FALSE(fs::exists(x.path));
}

TEST_F(BridgeServiceTest, ACommandItsSenderWithdrewIsNeitherRunNorAnswered) {
  const std::string slow = command("wait", json::object(), 3);
  const std::string withdrawn = echo("too late", 2);
  const std::string after = echo("after", 1);
  // All three are taken at the start; the first runs while the others wait their turn.
  auto model = makeBridgeModel();
  ASSERT_TRUE(fs::exists(bridge() / "claimed" / (withdrawn + ".json")));
  // The sender of the second gives up meanwhile.
  EXPECT_EQ(zwil::AppBridge(store(), zwil::AppBridge::Launch::never).withdraw(withdrawn).outcome,
            zwil::AppBridge::Withdrawal::Outcome::withdrawn);
  recorder.release = true;
  ASSERT_TRUE(waitUntil([&] { return answered(after); }));
  EXPECT_EQ(recorder.log(), (std::vector<std::string>{"after"}));
  EXPECT_TRUE(answered(slow));
  EXPECT_FALSE(answered(withdrawn));
  EXPECT_TRUE(fs::is_empty(bridge() / "claimed"));
}

TEST_F(BridgeServiceTest, TheStopOfACommandsJobReachesItsAction) {
  command("until_stopped", json::object());
  auto model = makeBridgeModel();
  ASSERT_TRUE(waitUntil([&] { return recorder.stopWaits.load(); }));
  // The application quits: the model stops its jobs and waits for them.
  model.reset();
  EXPECT_TRUE(recorder.sawStop);
}

TEST_F(BridgeServiceTest, ACommandThatCannotBeStartedIsAnsweredAndNeverRuns) {
  const std::string slow = command("wait", json::object(), 2);
  const std::string blocked = echo("blocked", 1);
  // Both are taken at the start; the first runs while the second waits its turn.
  auto model = makeBridgeModel();
  ASSERT_TRUE(fs::exists(bridge() / "claimed" / (blocked + ".json")));
  // Meanwhile a link takes the claimed folder's place: the second cannot be started.
  fs::rename(bridge() / "claimed", bridge() / "claimed-moved");
  fs::create_directory_symlink(bridge() / "claimed-moved", bridge() / "claimed");
  recorder.release = true;
  ASSERT_TRUE(waitUntil([&] { return answered(slow) && answered(blocked); }));
  const json answer = reply(blocked);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_TRUE(answer["text"].get<std::string>().starts_with(
      "The request could not be taken, so it did not run: Could not remove " +
      (bridge() / "claimed" / (blocked + ".json")).string() + ": "))
      << answer;
  EXPECT_TRUE(recorder.log().empty());
}

TEST_F(BridgeServiceTest, StartSweepsLeftoversOlderThanADay) {
  const auto written = [](const fs::path& path, std::chrono::hours age) {
    writeFile(path, "{}");
    const auto when = std::chrono::file_clock::now() - age;
    fs::last_write_time(path, when);
  };
  written(bridge() / "claimed" / "old.json", std::chrono::hours(25));
  written(bridge() / "set-aside" / "old.json", std::chrono::hours(25));
  written(bridge() / "claimed" / "recent.json", std::chrono::hours(1));
  auto model = makeBridgeModel();
  EXPECT_FALSE(fs::exists(bridge() / "claimed" / "old.json"));
  EXPECT_FALSE(fs::exists(bridge() / "set-aside" / "old.json"));
  EXPECT_TRUE(fs::exists(bridge() / "claimed" / "recent.json"));
}

// Runs the application's event loop until something asks it to quit, or `ms` pass; whether it
// was asked.
bool quitsWithin(int ms) {
  QTimer enough;
  enough.setSingleShot(true);
  QObject::connect(&enough, &QTimer::timeout, [] { QCoreApplication::exit(3); });
  enough.start(ms);
  return QCoreApplication::exec() == 0;
}

TEST_F(BridgeServiceTest, AnUnseenApplicationStaysWhileItsOwnPhotoWorkRunsThenQuitsWhenQuiet) {
  savePhotoScan();
  auto model = makeBridgeModel();
  model->setBridgeInterval(std::chrono::milliseconds(20));
  // A quiet period set before the application learns that nobody sees it still holds.
  model->setBridgeQuietPeriod(std::chrono::milliseconds(100));
  model->quitWhenUnseenAndIdle(false, {});
  model->photos().photoAction("album_photo_duplicates");
  ASSERT_TRUE(model->photos().busy());
  // Many quiet periods pass while the album is being made: it stays.
  EXPECT_FALSE(quitsWithin(1500));
  EXPECT_TRUE(model->photos().busy());

  recorder.release = true;
  // Done, and quiet for the short period (not the default five minutes): it quits.
  EXPECT_TRUE(quitsWithin(30000));
  EXPECT_FALSE(model->photos().busy());
}

}  // namespace
}  // namespace testing_support
