// The photo actions from the tool, end to end: the real zwilbrumo beside the real ZwilBrumoApp
// (its test build, whose dialogs the test answers), over a real session bus
// (dbus-run-session, or a bus of the test's own), with no session bus at all, with the
// application missing, and with an application that never answers.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/AtomicFile.h"
#include "Platform/DetachedLaunch.h"
#include "Platform/Display.h"
#include "Platform/LinuxWording.h"
#include "Platform/SessionBus.h"
#include "Platform/Trash.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeCodec.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/NamedProcess.h"
#include "support/PictureLibrary.h"
#include "support/ScopedEnv.h"
#include "support/SessionBusDaemon.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;
using Env = std::map<std::string, std::optional<std::string>>;

namespace {

const std::string kPairedTool = ZWIL_BRIDGE_BIN "/zwilbrumo";
const std::string kApp = ZWIL_BRIDGE_BIN "/ZwilBrumoApp";
const std::string kLoneTool = ZWILBRUMO_BINARY;
const std::string kAlbum = "ZwilBrumo \u2013 Duplicates";

std::string linuxText(const platform::LinuxWording::Replacement& r) { return std::string(r.linuxText); }

// A process that has exited but is not reaped yet (its parent, often init, has not looked) has
// ended too.
bool alive(pid_t pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  std::string stat;
  try {
    stat = readFile(fs::path("/proc") / std::to_string(pid) / "stat");
  } catch (const std::exception&) {
    return false;  // gone meanwhile
  }
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'Z';
}

// Whether `pid` is stopped by a signal (state T in /proc/PID/stat).
bool stopped(pid_t pid) {
  try {
    const std::string stat = readFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
  } catch (const std::exception&) {
    return false;
  }
}

// Waits until `pid` has ended, `within` at most.
void waitForEnd(pid_t pid, std::chrono::milliseconds within) {
  for (auto waited = std::chrono::milliseconds(0); waited < within && alive(pid);
       waited += std::chrono::milliseconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The process id of the application whose heartbeat is in the data folder `data`; -1 without one.
pid_t heartbeatPid(const fs::path& data) {
  try {
    const std::string line = readFile(data / "bridge/alive");
    return static_cast<pid_t>(std::stol(line.substr(line.find(' ') + 1)));
  } catch (const std::exception&) {
    return -1;
  }
}

class BridgeFlow : public ::testing::Test {
 protected:
  BridgeFlow() : library_(home_.root()) {
    library_.twoGroups();
    fs::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
  }
  ~BridgeFlow() override { stopApp(); }

  fs::path data() const { return home_.root() / "data"; }
  fs::path bridge() const { return data() / "bridge"; }

  // No display, and unless given, no session bus to find either.
  Env environment(const Env& more = {}) const {
    Env env{{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
            {"XDG_RUNTIME_DIR", runtime_.string()}};
    for (const auto& [k, v] : more) env[k] = v;
    return env;
  }

  ProcessResult tool(const std::vector<std::string>& argv, const Env& env, bool overBus = false) {
    std::vector<std::string> command;
    if (overBus) command = {"dbus-run-session", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    ProcessOptions options;
    options.env = env;
    options.timeoutSeconds = 120;
    return runProcess(command, options);
  }

  // The application's process id from its heartbeat.
  pid_t appPid() const { return heartbeatPid(data()); }
  // Ends the application of this test and waits until it is gone, so the next start is a fresh one.
  void stopApp() {
    const pid_t pid = appPid();
    if (!alive(pid)) return;
    if (readFile(fs::path("/proc") / std::to_string(pid) / "comm") != "ZwilBrumoApp\n") return;
    ::kill(pid, SIGTERM);
    waitForEnd(pid, std::chrono::seconds(5));
  }

  std::optional<zwil::PhotoScanResult> latestScan() const { return zwil::ZwilStore(data()).loadPhotos("latest"); }

  // Starts the application detached with `env` (a shell applies the test's changes), in the
  // background as the tool starts it without a display, and waits for its first heartbeat in
  // the data folder `dataFolder`.
  static void startDetached(const Env& env, const fs::path& dataFolder) {
    ProcessOptions options;
    options.env = env;
    options.timeoutSeconds = 30;
    ProcessResult started = runProcess(
        {"/bin/sh", "-c", "setsid \"$0\" --background </dev/null >/dev/null 2>&1 &", kApp},
        options);
    ASSERT_EQ(started.exitCode, 0);
    for (int i = 0; i < 1000 && !fs::exists(dataFolder / "bridge/alive"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dataFolder / "bridge/alive"));
  }

  TempHome home_;
  PictureLibrary library_;
  fs::path runtime_ = home_.root() / "run";
};

TEST_F(BridgeFlow, FindAlbumAndDeleteOverARealSessionBus) {
  ASSERT_TRUE(findInPath("dbus-run-session")) << "dbus is not installed; scripts/setup.sh installs it";
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates", "--json"}, environment(), true);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const json out = json::parse(found.out);
  EXPECT_TRUE(out["data"].is_null());
  const auto scan = latestScan();
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->scanned, 6);
  ASSERT_EQ(scan->groups.size(), 2u);
  const std::string text = out["text"];
  EXPECT_TRUE(text.starts_with("Photo scan " + scan->id + ": 2 group(s), 3 extra photo(s), about ")) << text;
  EXPECT_TRUE(text.ends_with(linuxText(platform::LinuxWording::kFindPhotosClosing) + scan->id + ".")) << text;
  stopApp();

  ProcessResult album = tool({kPairedTool, "album_photo_duplicates", "--scan_id", "latest"}, environment(), true);
  ASSERT_EQ(album.exitCode, 0) << album.err;
  EXPECT_EQ(album.out, "Added 3 photo(s) to the album \"" + kAlbum + linuxText(platform::LinuxWording::kAlbumPhotosTail) + "\n");
  std::size_t links = 0;
  for (const auto& e : fs::directory_iterator(library_.folder() / kAlbum)) links += e.is_symlink() ? 1 : 0;
  EXPECT_EQ(links, 3u);
  stopApp();

  // Nobody answers the confirmation, so it is declined.
  ProcessResult deleted = tool({kPairedTool, "delete_photo_duplicates", "--scan_id", scan->id}, environment(), true);
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(deleted.out, linuxText(platform::LinuxWording::kDeletePhotosDeclined) + "\n");
  for (const char* name : {"a.jpg", "a copy.jpg", "b.png", "b copy.png", "b copy 2.png", "c.jpg"})
    EXPECT_TRUE(fs::exists(library_.folder() / name)) << name;
  EXPECT_FALSE(fs::exists(home_.root() / "home/.local/share/Trash/files"));
  EXPECT_EQ(fs::directory_iterator(bridge() / "inbox"), fs::directory_iterator());
  EXPECT_EQ(fs::directory_iterator(bridge() / "outbox"), fs::directory_iterator());
}

TEST_F(BridgeFlow, WithNoSessionBusThePollingCompletesTheRoundTrip) {
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"}, environment());
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const auto scan = latestScan();
  ASSERT_TRUE(scan);
  EXPECT_TRUE(found.out.starts_with("Photo scan " + scan->id + ": 2 group(s), 3 extra photo(s)")) << found.out;
  EXPECT_TRUE(alive(appPid()));  // started by the tool, and still serving
}

TEST_F(BridgeFlow, ADeletionTheUserConfirmsMovesTheExtrasToTheTrash) {
  ASSERT_TRUE(findInPath("dbus-run-session")) << "dbus is not installed; scripts/setup.sh installs it";
  const Env env = environment({{"ZWIL_TEST_ANSWER", "yes"}});
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates"}, env, true);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const auto scan = latestScan();
  ASSERT_TRUE(scan);
  stopApp();

  ProcessResult deleted = tool({kPairedTool, "delete_photo_duplicates", "--scan_id", scan->id}, env, true);
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_TRUE(deleted.out.starts_with("Moved 3" + linuxText(platform::LinuxWording::kDeletePhotosTail))) << deleted.out;
  std::size_t kept = 0;
  for (const char* name : {"a.jpg", "a copy.jpg", "b.png", "b copy.png", "b copy 2.png"})
    kept += fs::exists(library_.folder() / name) ? 1 : 0;
  EXPECT_EQ(kept, 2u);
  EXPECT_TRUE(fs::exists(library_.folder() / "c.jpg"));
  std::size_t trashed = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(home_.root() / "home/.local/share/Trash/files")) ++trashed;
  EXPECT_EQ(trashed, 3u);
}

TEST_F(BridgeFlow, TheSignalAloneBringsTheCommandToARunningApplication) {
  SessionBusDaemon bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon could not be started";
  const Env env = environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  // The application is already running and looks at its inbox only every ten minutes.
  Env slow = env;
  slow["ZWIL_TEST_APP_PUMP_SECONDS"] = "600";
  ASSERT_NO_FATAL_FAILURE(startDetached(slow, data()));
  // Its first pump is over; from now on only the signal makes it take a command before the
  // tool gives up after six seconds.
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates", "--year", "2026"}, env);
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("Photo scan ") || found.out.starts_with("No duplicate photos among ")) << found.out;
}

TEST_F(BridgeFlow, WithoutTheApplicationBesideTheToolTheRequestFailsAtOnce) {
  // A copy of the tool alone in a folder: the build folder holds the application beside it.
  const fs::path lone = home_.work() / "lone/zwilbrumo";
  fs::create_directories(lone.parent_path());
  fs::copy_file(kLoneTool, lone);
  const auto start = std::chrono::steady_clock::now();
  ProcessResult r = tool({lone.string(), "find_photo_duplicates"}, environment());
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error: " + linuxText(platform::LinuxWording::kPhotosNeedApp) + "\n");
  EXPECT_EQ(r.out, "");
  // Not the six seconds of waiting for an application.
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(fs::directory_iterator(bridge() / "inbox"), fs::directory_iterator());
}

TEST_F(BridgeFlow, AnApplicationThatNeverAnswersIsNotRespondingAfterSixSeconds) {
  // An application that starts and does nothing, beside a copy of the tool.
  const fs::path folder = home_.work() / "silent";
  fs::create_directories(folder);
  fs::copy_file(kPairedTool, folder / "zwilbrumo");
  const fs::path pidFile = home_.work() / "silent.pid";
  writeFile(folder / "ZwilBrumoApp", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
  fs::permissions(folder / "ZwilBrumoApp", fs::perms::owner_all);
  ProcessResult r = tool({(folder / "zwilbrumo").string(), "album_photo_duplicates", "--scan_id", "latest"}, environment());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "error: ZwilBrumo is open but not responding (an older version may still be running). Quit ZwilBrumo and "
            "open it again, then retry.\n");
  // The command nobody took is gone, so a later start cannot run it.
  EXPECT_EQ(fs::directory_iterator(bridge() / "inbox"), fs::directory_iterator());
  if (fs::exists(pidFile)) ::kill(std::stoi(readFile(pidFile)), SIGTERM);
}

TEST_F(BridgeFlow, AnApplicationThatDiesDuringARequestEndsTheWaitWithinSeconds) {
  // A bus of its own, so that no application of another test on this machine counts as ours.
  SessionBusDaemon bus;
  ASSERT_FALSE(bus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  ProcessResult found =
      tool({kPairedTool, "find_photo_duplicates"},
           environment({{"ZWIL_TEST_ANSWER", "yes"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}}));
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const auto scan = latestScan();
  ASSERT_TRUE(scan);
  stopApp();

  // The application takes the deletion, beats while it asks, and is killed at the question.
  const auto start = std::chrono::steady_clock::now();
  ProcessResult deleted =
      tool({kPairedTool, "delete_photo_duplicates", "--scan_id", scan->id},
           environment({{"ZWIL_TEST_ANSWER", "die"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}}));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(deleted.exitCode, 1);
  EXPECT_EQ(deleted.err, "error: " + std::string(zwil::BridgeTexts::notResponding) + "\n");
  // The heartbeat's six seconds and a few polls, not the deletion's twenty minutes.
  EXPECT_LT(took, std::chrono::seconds(60));
  for (const char* name : {"a.jpg", "a copy.jpg", "b.png", "b copy.png", "b copy 2.png", "c.jpg"})
    EXPECT_TRUE(fs::exists(library_.folder() / name)) << name;
}

TEST_F(BridgeFlow, AnApplicationOnAnotherSessionBusDoesNotCountAsRunning) {
  SessionBusDaemon otherBus, ourBus;
  ASSERT_FALSE(otherBus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  ASSERT_FALSE(ourBus.address().empty());
  // The same user's application in another login session: another bus, another data folder.
  const fs::path otherData = home_.root() / "other-data";
  ASSERT_NO_FATAL_FAILURE(
      startDetached(environment({{"DBUS_SESSION_BUS_ADDRESS", otherBus.address()},
                                 {"ZWILBRUMO_HOME", otherData.string()}}),
                    otherData));
  const pid_t other = heartbeatPid(otherData);

  // Our bus says nobody serves this session: the tool starts our own application.
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"},
                             environment({{"DBUS_SESSION_BUS_ADDRESS", ourBus.address()}}));
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("Photo scan ")) << found.out;
  EXPECT_NE(appPid(), other);
  EXPECT_TRUE(alive(appPid()));
  if (alive(other)) ::kill(other, SIGTERM);
  waitForEnd(other, std::chrono::seconds(5));
}

TEST_F(BridgeFlow, WithoutABusAnApplicationOfAnotherDataFolderDoesNotCountAsRunning) {
  // The same user's application, serving another data folder, on no bus either.
  const fs::path otherData = home_.root() / "other-data";
  ASSERT_NO_FATAL_FAILURE(
      startDetached(environment({{"ZWILBRUMO_HOME", otherData.string()}}), otherData));
  const pid_t other = heartbeatPid(otherData);
  ASSERT_TRUE(alive(other));

  // No heartbeat here names a live application: the tool starts its own, which serves the request.
  ProcessResult found =
      tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"}, environment());
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("Photo scan ")) << found.out;
  EXPECT_NE(appPid(), other);
  EXPECT_TRUE(alive(appPid()));
  ::kill(other, SIGTERM);
  waitForEnd(other, std::chrono::seconds(5));
}

TEST_F(BridgeFlow, ARequestGivenUpOnNeverRunsAndOneStartedIsWaitedFor) {
  SessionBusDaemon bus;
  ASSERT_FALSE(bus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  const Env env =
      environment({{"ZWIL_TEST_ANSWER", "stop"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates"}, env);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const auto scan = latestScan();
  ASSERT_TRUE(scan);

  // The deletion starts, and the application hangs at its question, its heartbeat with it.
  ProcessResult deleted;
  std::atomic<bool> deletionEnded{false};
  std::thread deletion([&] {
    deleted = tool({kPairedTool, "delete_photo_duplicates", "--scan_id", scan->id}, env);
    deletionEnded = true;
  });
  const pid_t app = appPid();
  for (int i = 0; i < 6000 && !stopped(app) && !deletionEnded; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(stopped(app)) << deleted.err;

  // A second request meanwhile is never taken: its tool gives up and takes it back.
  ProcessResult album = tool({kPairedTool, "album_photo_duplicates", "--scan_id", scan->id}, env);
  EXPECT_EQ(album.exitCode, 1);
  EXPECT_EQ(album.err, "error: " + std::string(zwil::BridgeTexts::notResponding) + "\n");
  // The deletion's tool, silent heartbeat or not, waits: the application that runs it lives.
  EXPECT_FALSE(deletionEnded);

  ::kill(app, SIGCONT);
  deletion.join();
  EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_TRUE(
      deleted.out.starts_with("Moved 3" + linuxText(platform::LinuxWording::kDeletePhotosTail)))
      << deleted.out;
  std::size_t trashed = 0;
  for ([[maybe_unused]] const auto& e :
       fs::directory_iterator(home_.root() / "home/.local/share/Trash/files"))
    ++trashed;
  EXPECT_EQ(trashed, 3u);
  // The application beats and looks at its inbox again: the album it was never handed stays undone.
  const auto continued = fs::last_write_time(bridge() / "alive");
  for (int i = 0; i < 1000 && fs::last_write_time(bridge() / "alive") == continued; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(fs::exists(library_.folder() / kAlbum));
  EXPECT_TRUE(fs::is_empty(bridge() / "inbox"));
  EXPECT_TRUE(fs::is_empty(bridge() / "claimed"));
  EXPECT_TRUE(fs::is_empty(bridge() / "outbox"));
}

TEST_F(BridgeFlow, AnInterruptedToolTakesBackItsRequestSoItNeverRuns) {
  // An application that lives but is frozen: its heartbeat is fresh, and it takes nothing or
  // claims a command without starting it.
  NamedProcess frozen("ZwilBrumoApp");
  ASSERT_GT(frozen.pid(), 0);
  const zwil::AppBridge app(zwil::ZwilStore(data()), zwil::AppBridge::Launch::never);
  const std::string mcpCall =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"find_photo_duplicates","arguments":{}}})"
      "\n";
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::string input;
    int signal;
    bool claimed;  // the application claimed the command before the signal
  };
  const Case cases[] = {
      {"Ctrl+C of a command line", {kPairedTool, "find_photo_duplicates"}, "", SIGINT, false},
      {"the terminal of a command line closed",
       {kPairedTool, "find_photo_duplicates"},
       "",
       SIGHUP,
       false},
      {"an AI client stopping its server", {kPairedTool, "mcp"}, mcpCall, SIGTERM, true},
      {"a command line ended while its request is claimed",
       {kPairedTool, "album_photo_duplicates", "--scan_id", "latest"},
       "",
       SIGTERM,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(bridge());
    fs::create_directories(bridge());
    writeFile(bridge() / "alive", zwil::BridgeCodec::heartbeatLine(zwil::now(), frozen.pid()));
    std::atomic<int> pid{-1};
    ProcessResult result;
    std::thread run([&] {
      ProcessOptions options;
      options.env = environment();
      options.input = c.input;
      options.timeoutSeconds = 60;
      options.started = [&](int started) { pid = started; };
      result = runProcess(c.argv, options);
    });
    // The command file itself, not the temporary it is written through.
    const auto commandWritten = [&] {
      std::error_code ec;
      for (auto it = fs::directory_iterator(app.inbox(), ec); !ec && it != fs::directory_iterator();
           ++it) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".json") && !platform::isWriteTemporary(name)) return true;
      }
      return false;
    };
    bool queued = false;
    for (int i = 0; i < 2000 && !queued; ++i) {
      queued = pid > 0 && commandWritten();
      if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(queued);
    std::vector<zwil::AppBridge::Command> taken;
    if (c.claimed) {
      taken = app.takeCommands();
      EXPECT_EQ(taken.size(), 1u);
    }
    // Only ever the tool's own process: a process id of 0 or -1 would reach many.
    if (pid > 0) ::kill(pid, c.signal);
    run.join();
    EXPECT_EQ(result.signal, c.signal) << result.err;
    EXPECT_TRUE(fs::is_empty(app.inbox()));
    EXPECT_TRUE(fs::is_empty(app.claimed()));
    // The application wakes up: there is nothing left for it to run.
    for (const auto& command : taken)
      EXPECT_EQ(app.startCommand(command).outcome, zwil::AppBridge::Start::Outcome::withdrawn);
    EXPECT_TRUE(app.takeCommands().empty());
    EXPECT_TRUE(fs::is_empty(app.outbox()));
  }
}

TEST_F(BridgeFlow, AClaimedFolderThatIsAFileFailsTheRequestAtOnce) {
  // No application could claim a command: the tool says so rather than wait twenty minutes.
  writeFile(bridge() / "claimed", "");
  ProcessResult r = tool({kPairedTool, "find_photo_duplicates"}, environment());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      r.err,
      "error: The bridge folder " + (bridge() / "claimed").string() +
          " is not a folder (a file or a link is in its place). Remove it, then try again.\n");
  EXPECT_TRUE(fs::is_empty(bridge() / "inbox"));
  EXPECT_FALSE(fs::exists(bridge() / "alive"));  // nothing was started
}

TEST_F(BridgeFlow, ADisplayThatDoesNotAnswerStillServesTheRequest) {
  int number = 900;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string display = ":" + std::to_string(number);
  {
    ScopedEnv named("DISPLAY", display.c_str());
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    if (platform::Display::answers()) GTEST_SKIP() << "a display answers at " << display;
  }
  SessionBusDaemon bus;
  ASSERT_FALSE(bus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  const auto start = std::chrono::steady_clock::now();
  ProcessResult found =
      tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"},
           environment({{"DISPLAY", display}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}}));
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("Photo scan ")) << found.out;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_TRUE(alive(appPid()));
}

TEST_F(BridgeFlow, AnUnseenApplicationQuitsWhenQuietOrWhenItsBusEnds) {
  // Quiet: with the period cut to three seconds, it goes soon after its reply.
  SessionBusDaemon quietBus;
  ASSERT_FALSE(quietBus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  ProcessResult found = tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"},
                             environment({{"ZWIL_TEST_APP_QUIET_SECONDS", "3"},
                                          {"DBUS_SESSION_BUS_ADDRESS", quietBus.address()}}));
  ASSERT_EQ(found.exitCode, 0) << found.err;
  pid_t pid = appPid();
  ASSERT_TRUE(alive(pid));
  waitForEnd(pid, std::chrono::seconds(30));
  EXPECT_FALSE(alive(pid)) << "still running 30 s after a three-second quiet period";

  // Its session bus ends: it goes at once, though its quiet period (five minutes) is not over.
  auto bus = std::make_unique<SessionBusDaemon>();
  ASSERT_FALSE(bus->address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  found = tool({kPairedTool, "find_photo_duplicates", "--similar_images", "false"},
               environment({{"DBUS_SESSION_BUS_ADDRESS", bus->address()}}));
  ASSERT_EQ(found.exitCode, 0) << found.err;
  pid = appPid();
  ASSERT_TRUE(alive(pid));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(alive(pid));
  bus.reset();
  waitForEnd(pid, std::chrono::seconds(30));
  EXPECT_FALSE(alive(pid)) << "still running 30 s after its session bus ended";
}

// Quitting one second into the first indexing of a library, started by the tool's request: the
// indexing stops, the process ends soon after (its session-bus name given up at once), and the
// next start runs an application with a window of its own.
TEST_F(BridgeFlow, QuittingDuringAFirstIndexingEndsTheProcessAndTheNextStartRuns) {
  SessionBusDaemon bus;
  ASSERT_FALSE(bus.address().empty())
      << "dbus-daemon could not be started; scripts/setup.sh installs it";
  // Pictures without a cheap thumbnail (PNG has no shrink on load): indexing takes many seconds,
  // each picture a short while.
  library_.picture("large.png", 4, 1200, 900);
  for (int i = 0; i < 1400; ++i) library_.copy("large.png", "large " + std::to_string(i) + ".png");
  const fs::path quitFile = home_.work() / "quit";
  const Env env = environment(
      {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"ZWIL_TEST_QUIT_FILE", quitFile.string()}});
  ASSERT_NO_FATAL_FAILURE(startDetached(env, data()));
  const pid_t first = appPid();

  // The tool waits for its answer meanwhile; it is told the application stopped responding.
  std::thread request([&] { tool({kPairedTool, "find_photo_duplicates"}, env); });
  for (int i = 0; i < 3000 && !fs::exists(data() / "photo-catalogue.sqlite"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(data() / "photo-catalogue.sqlite")) << "the indexing did not start";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  writeFile(quitFile, "");
  const auto quit = std::chrono::steady_clock::now();
  waitForEnd(first, std::chrono::seconds(10));
  const auto took = std::chrono::steady_clock::now() - quit;
  RecordProperty(
      "quit_ms",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_FALSE(alive(first));
  EXPECT_LT(took, std::chrono::milliseconds(1500))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  request.join();

  fs::remove(quitFile);
  fs::remove(data() / "bridge/alive");
  ASSERT_NO_FATAL_FAILURE(startDetached(env, data()));
  const pid_t next = appPid();
  EXPECT_NE(next, first);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(alive(next)) << "the next start stepped aside for a process that is gone";
}

// The programs load their modules from their own folder only: copied elsewhere without them (as
// a library upgrade that breaks a module leaves them), a find says what it could not read, and
// once the modules are back beside the programs the photos read without them are read again.
TEST_F(BridgeFlow, AFindWithoutAModuleSaysSoAndReadsThePhotosAgainOnceItIsBack) {
  const fs::path folder = home_.work() / "installed";
  fs::create_directories(folder);
  fs::copy_file(kPairedTool, folder / "zwilbrumo");
  fs::copy_file(kApp, folder / "ZwilBrumoApp");
  // A module in the working folder is never taken for one of the program's own.
  writeFile(home_.work() / "libzwilimage.so", "not a module");
  ProcessOptions options;
  options.env = environment();
  options.timeoutSeconds = 120;
  const auto find = [&] {
    return runProcess({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" find_photo_duplicates",
                       (folder / "zwilbrumo").string(), home_.work().string()},
                      options);
  };

  const ProcessResult none = find();
  EXPECT_EQ(none.exitCode, 1) << none.out;
  EXPECT_EQ(none.err, "error: Could not look at photos: cannot load the image module: " +
                          (folder / "libzwilimage.so").string() +
                          ": cannot open shared object file: No such file or directory.\n");
  stopApp();

  fs::copy_file(fs::path(ZWIL_MODULE_DIR) / "libzwilimage.so", folder / "libzwilimage.so");
  const ProcessResult images = find();
  ASSERT_EQ(images.exitCode, 0) << images.err;
  EXPECT_NE(images.out.find(" among 6 all photos. Could not read the favorites and capture dates "
                            "of 6 photo(s): cannot load the photo metadata module: " +
                            (folder / "libzwilmeta.so").string() +
                            ": cannot open shared object file: No such file or directory.\n#1 "),
            std::string::npos)
      << images.out;
  ASSERT_TRUE(latestScan());
  EXPECT_EQ(latestScan()->groups.size(), 2u);
  stopApp();

  fs::copy_file(fs::path(ZWIL_MODULE_DIR) / "libzwilmeta.so", folder / "libzwilmeta.so");
  const ProcessResult both = find();
  ASSERT_EQ(both.exitCode, 0) << both.err;
  EXPECT_TRUE(both.out.starts_with("Photo scan ")) << both.out;
  EXPECT_EQ(both.out.find("Could not"), std::string::npos) << both.out;
  ASSERT_TRUE(latestScan());
  EXPECT_EQ(latestScan()->groups.size(), 2u);
}

TEST_F(BridgeFlow, ArgumentErrorsComeBeforeAnythingIsWrittenToTheBridge) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string year = "year must be like 2025.", since = "since must look like 30d.";
  const Case cases[] = {
      {{"find_photo_duplicates", "--year", "1989"}, year},
      {{"find_photo_duplicates", "--year", "2101"}, year},
      {{"find_photo_duplicates", "--year", "1e300"}, year},
      {{"find_photo_duplicates", "{\"year\": \"soon\"}"}, "'year' must be a number."},
      {{"find_photo_duplicates", "--since", "d"}, since},
      {{"find_photo_duplicates", "--since", "30"}, since},
      {{"find_photo_duplicates", "--since", "30 d"}, since},
      {{"find_photo_duplicates", "--since", "3.5d"}, since},
      {{"find_photo_duplicates", "--since", "-1d"}, since},
      {{"find_photo_duplicates", "--similarity", "nan"}, "'similarity' must be a number."},
      {{"find_photo_duplicates", "{\"similarity\": \"strict\"}"}, "'similarity' must be a number."},
      {{"album_photo_duplicates", "{}"}, "Missing required argument 'scan_id' for 'album_photo_duplicates'."},
      {{"album_photo_duplicates", "{\"scan_id\": 7}"}, "Missing required string argument 'scan_id'."},
      {{"album_photo_duplicates", "--scan_id", "../scans/x"},
       "Photo scan ../scans/x not found. Run find_photo_duplicates again."},
      {{"delete_photo_duplicates", "{\"scan_id\": \"a\\u0000b\"}"},
       "Photo scan a\\x00b not found. Run find_photo_duplicates again."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{kPairedTool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    ProcessResult r = tool(argv, environment());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "error: " + c.error + "\n");
    EXPECT_FALSE(fs::exists(bridge()));
  }
}

}  // namespace
