#pragma once
// The bridge by which a process without access to the photo library (the command-line tool) has
// the desktop application run one action and hand back its text. The two share only files in the
// data folder's "bridge" folder and one session-bus signal:
//   inbox/<id>.json   one Command, written by send, claimed by takeCommands
//   claimed/<id>.json a Command one application took by an atomic rename out of the inbox, so
//                     that of two applications on one data folder exactly one runs it; removed
//                     by that application when it starts the command (startCommand)
//   outbox/<id>.json  one Reply, written by reply, read and removed by send
//   alive             the application's heartbeat line, replaced by heartbeat
//   set-aside/        files over maxFileBytes, moved out of the way and never read
// Every file is written whole and atomically. The requesting side is send (with launchApp,
// appRunning and lastHeartbeat); the application side, called from the application's pump, is
// heartbeat, takeCommands, startCommand, reply and sweep (AppBridge.cpp; the launch and the
// running test in AppLaunch.cpp).
//
// A command its sender gives up on never runs: the sender withdraws it by removing its file from
// the inbox or from claimed/. The file only moves forward (inbox, then claimed/, then removed when
// the application starts it), each step one atomic rename or unlink of that one name, so of a
// withdrawal and a start exactly one wins, and each side knows which.
//
// A plain value; every operation may run on any thread. Only files of the current user that are
// regular files are read; a folder of the bridge that is a link, a file or another user's is
// refused (BridgeFiles.h).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/AgentAction.h"
#include "OstraCore/JSONValue.h"
#include "ZwilCore/Actions/Bridge/BridgeClock.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

struct ZwilStore;

struct AppBridge {
  struct Command {
    std::string id;  // an upper-case UUID; also the file name
    std::string name;
    ostra::JSONValue::Object arguments;
    Date sent = kDistantPast;

    bool operator==(const Command&) const = default;
  };

  struct Reply {
    std::string id;  // the command's id; also the file name
    bool ok = false;
    std::string text;  // the result text, or the error message when !ok

    bool operator==(const Reply&) const = default;
  };

  // The application owns this name on the session bus while it runs.
  static constexpr std::string_view busName = ZwilInfo::appID;
  // The signal that tells the application to look at its inbox now; it carries nothing.
  static constexpr std::string_view signalPath = "/app/velmora/zwilbrumo";
  static constexpr std::string_view signalInterface = ZwilInfo::appID;
  static constexpr std::string_view signalMember = "command";
  // The application's executable, found beside the tool's own.
  static constexpr std::string_view appProgram = "ZwilBrumoApp";

  static constexpr std::chrono::milliseconds pollInterval{300};
  // From this long after the start on, a heartbeat older than this is an application that does
  // not answer.
  static constexpr std::chrono::milliseconds liveness{6000};
  // takeCommands drops commands sent this long ago or earlier.
  static constexpr std::chrono::milliseconds staleness{1800 * 1000};
  // No bridge file is read when larger. A command is an action name and a few short arguments
  // (well under 1 KB), a reply one action's text (a photo scan's summary: a few KB; the longest
  // texts of the tool page at 50,000 characters), a heartbeat one line: 16 MiB is hundreds of
  // times any of them, yet reading one whole costs either side only a moment and little memory.
  static constexpr std::size_t maxFileBytes = std::size_t{16} << 20;
  // sweep removes leftovers older than this: a day is far past any command's 30 minutes.
  static constexpr std::chrono::hours sweepAge{24};

  // Whether `run` starts the application when it is not running.
  enum class Launch { never, whenNotRunning };

  std::filesystem::path base;  // the store's base folder + "bridge"
  Launch launch = Launch::never;
  std::shared_ptr<const BridgeClock> clock = BridgeClock::system();

  // Touches no file.
  AppBridge(const ZwilStore& store, Launch launchWhen,
            std::shared_ptr<const BridgeClock> bridgeClock = BridgeClock::system());

  // Writes a command for action `name`, starts the application when `launch` says so and it is not
  // running, posts the signal, then polls every 0.3 s for the reply until `timeoutSeconds`. The
  // reply's text is the result (no data); a reply with ok false throws ActionError with its
  // text. Fails with ActionError when the command cannot be written, the application cannot be
  // started, no reply comes in time, a bridge folder is not a folder of ours (no command can be
  // claimed or no reply can come), or the reply cannot be read, is over maxFileBytes (set aside)
  // or answers another id. 6 s after the start, a heartbeat that is missing or older than 6 s
  // ends the wait as not responding while the command can still be withdrawn; once the
  // application has started it, the wait goes on while the application the heartbeat names
  // lives, however long it is silent, since the command runs to its end. `stop`, asked on every
  // poll, ends the wait. Every failure withdraws the command when it has not started, so it can
  // never run later.
  ostra::ActionResult send(const std::string& name, const ostra::JSONValue::Object& arguments,
                           double timeoutSeconds, const ostra::Stop& stop = {}) const;
  // What became of a command its sender takes back.
  struct Withdrawal {
    enum class Outcome {
      withdrawn,  // it was still in the inbox or claimed but not started, and now never runs
      started,    // gone from both: the application started it (or it was never there)
      unknown,    // it could not be removed, and may still run
    };
    Outcome outcome = Outcome::started;
    std::string reason;  // unknown: why it could not be removed
  };
  // Takes back the command `id` its sender gives up on.
  Withdrawal withdraw(const std::string& id) const;

  // Starts ZwilBrumoApp --background from the tool's own folder, detached; with no display, on
  // Qt's offscreen platform. Throws ActionError (the needs-app message when it cannot run).
  static void launchApp();
  // Whether an application serves this data folder: a session bus that answers decides (its
  // name has an owner: the application of this session); only without a bus, appAlive.
  bool appRunning() const;
  // Whether the process the heartbeat names is alive, the current user's, and a ZwilBrumoApp:
  // an application of another data folder beats elsewhere, and one of another user, or another
  // program that took over a dead application's process id, does not count.
  bool appAlive() const;

  // The moment in the heartbeat file; nothing when it is missing or unreadable. Never throws.
  std::optional<Date> lastHeartbeat() const;

  // Application side; none of them throws.
  void heartbeat() const;
  // Every decodable command of the inbox sent less than 30 minutes ago, oldest first. Each
  // ".json" entry is first claimed (renamed into claimed/), so a command another application
  // claimed first is left to it; then read. It stays in claimed/ until startCommand; one that is
  // not taken is removed: when it does not decode or names another id than its file, it is
  // answered with an error under its file's name; when it is stale, it is not answered. A
  // command over maxFileBytes is set aside unread and answered with an error, and so is one that
  // cannot be claimed (claimed/ is not a folder of ours): it is removed from the inbox and never
  // runs. Entries that are not regular files of the current user are neither read nor moved.
  std::vector<Command> takeCommands() const;
  // Whether a taken command may run, decided by removing it from claimed/ just before it runs.
  struct Start {
    enum class Outcome {
      run,        // it is to run now
      withdrawn,  // its sender took it back first: it must not run, and nobody waits for it
      refused,    // it could not be removed, so it does not run: its sender is to be told `reason`
    };
    Outcome outcome = Outcome::run;
    std::string reason;
  };
  Start startCommand(const Command& command) const;
  // Writes outbox/<id>.json; nothing for an id that names no file. When the reply cannot be
  // written (the outbox is a link, the disk is full), says why in the application's log and
  // returns that text, for the application to show.
  std::optional<std::string> reply(const Reply& answer) const;
  // Removes what nobody will read any more: entries of claimed/ and set-aside/ last changed more
  // than sweepAge ago (commands of an application that ended before it started them, files set
  // aside). Run when the application starts.
  void sweep() const;

  std::filesystem::path inbox() const { return base / "inbox"; }
  std::filesystem::path claimed() const { return base / "claimed"; }
  std::filesystem::path outbox() const { return base / "outbox"; }
  std::filesystem::path setAsideFolder() const { return base / "set-aside"; }
  std::filesystem::path aliveFile() const { return base / "alive"; }
};

}  // namespace zwil
