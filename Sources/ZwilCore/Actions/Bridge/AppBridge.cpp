#include "ZwilCore/Actions/Bridge/AppBridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "OstraCore/OstraLog.h"
#include "Platform/AtomicFile.h"
#include "Platform/FolderListing.h"
#include "Platform/SessionBus.h"
#include "Platform/SystemError.h"
#include "Platform/Uuid.h"
#include "ZwilCore/Actions/Bridge/BridgeCodec.h"
#include "ZwilCore/Actions/Bridge/BridgeFiles.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"
#include "ZwilCore/Actions/Bridge/PendingCommands.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

namespace {

constexpr std::string_view kExtension = ".json";

std::string fileName(const std::string& id) { return id + std::string(kExtension); }

// The command send waits for, written by the constructor. On every way out but its reply it is
// withdrawn, unless that was already tried: a command nobody started must not run later, when its
// sender has long given up. Until then the process can take it back as it ends (PendingCommands).
class PendingCommand {
 public:
  PendingCommand(const AppBridge& bridge, std::string id, const std::function<void()>& write)
      : bridge_(bridge), id_(std::move(id)) {
    PendingCommands::write(bridge_, id_, write);
  }
  ~PendingCommand() {
    if (!settled_) bridge_.withdraw(id_);
    PendingCommands::settle(id_);
  }
  PendingCommand(const PendingCommand&) = delete;
  PendingCommand& operator=(const PendingCommand&) = delete;

  // Withdraws it now (tried once; later calls give the same answer).
  AppBridge::Withdrawal withdraw() {
    if (!settled_) withdrawal_ = bridge_.withdraw(id_);
    settled_ = true;
    return withdrawal_;
  }
  void answered() { settled_ = true; }

 private:
  const AppBridge& bridge_;
  std::string id_;
  bool settled_ = false;
  AppBridge::Withdrawal withdrawal_;
};

using Withdrawn = AppBridge::Withdrawal::Outcome;

// The text of a withdrawal that could not be made.
std::string notWithdrawn(const AppBridge::Withdrawal& withdrawal) {
  return std::string(BridgeTexts::notWithdrawn) + withdrawal.reason + ".";
}

}  // namespace

AppBridge::AppBridge(const ZwilStore& store, Launch launchWhen,
                     std::shared_ptr<const BridgeClock> bridgeClock)
    : base(store.base / "bridge"), launch(launchWhen), clock(std::move(bridgeClock)) {}

ostra::ActionResult AppBridge::send(const std::string& name,
                                    const ostra::JSONValue::Object& arguments,
                                    double timeoutSeconds, const ostra::Stop& stop) const {
  BridgeFiles::prepareFolder(base.string());
  BridgeFiles::prepareFolder(inbox().string());
  // A claimed folder or an outbox that is not ours could never let the command run or bring its
  // reply: say so before anything is sent.
  BridgeFiles::prepareFolder(claimed().string());
  BridgeFiles::prepareFolder(outbox().string());

  const Command command{platform::uuidString(), name, arguments, clock->now()};
  const std::optional<std::string> bytes = BridgeCodec::encode(command);
  if (!bytes) throw ostra::ActionError(std::string(BridgeTexts::unencodable));
  PendingCommand pending(*this, command.id, [&] {
    try {
      platform::writeFileAtomically((inbox() / fileName(command.id)).string(), *bytes, 0600);
    } catch (const std::system_error& e) {
      throw ostra::ActionError(e.what());
    }
  });

  if (launch == Launch::whenNotRunning && !appRunning()) launchApp();
  platform::SessionBus::postSignal(std::string(signalPath), std::string(signalInterface),
                                   std::string(signalMember));

  const std::string replyPath = (outbox() / fileName(command.id)).string();
  const Date start = clock->now();
  const Date deadline = start + Millis(std::isfinite(timeoutSeconds) ? timeoutSeconds * 1000.0 : 0.0);
  for (;;) {
    const Date passStart = clock->now();
    if (passStart >= deadline) throw ostra::ActionError(std::string(BridgeTexts::notInTime));
    if (stop && stop()) {
      const Withdrawal withdrawal = pending.withdraw();
      switch (withdrawal.outcome) {
        case Withdrawn::withdrawn:
          throw ostra::ActionError(std::string(BridgeTexts::stoppedUnstarted));
        case Withdrawn::started: throw ostra::ActionError(std::string(BridgeTexts::stoppedStarted));
        case Withdrawn::unknown: throw ostra::ActionError(notWithdrawn(withdrawal));
      }
    }
    if (BridgeFiles::exists(replyPath)) {
      // Replies are written whole and atomically, so one that does not read as a reply now
      // never will: say so at once rather than wait for the time-out, and leave nothing behind.
      const BridgeFiles::FileRead text = BridgeFiles::readOwnFile(replyPath, maxFileBytes);
      if (text.tooLarge) {
        BridgeFiles::setAside(replyPath, setAsideFolder().string());
        ::unlink(replyPath.c_str());
        throw ostra::ActionError(std::string(BridgeTexts::oversizedReply));
      }
      const std::optional<Reply> answer =
          text.content ? BridgeCodec::decodeReply(*text.content) : std::nullopt;
      ::unlink(replyPath.c_str());
      if (!answer) throw ostra::ActionError(std::string(BridgeTexts::unreadableReply));
      if (answer->id != command.id) throw ostra::ActionError(std::string(BridgeTexts::foreignReply));
      pending.answered();
      if (!answer->ok) throw ostra::ActionError(answer->text);
      return ostra::ActionResult{answer->text, std::nullopt};
    }
    if (const std::optional<std::string> problem = BridgeFiles::folderProblem(outbox().string()))
      throw ostra::ActionError(*problem);
    // The application beats every two seconds while it runs, busy or not, so a heartbeat older
    // than the limit means it is gone or hangs. A command it has not started is withdrawn, and
    // the failure is the whole truth; one it started runs to its end while its process lives (a
    // hang may pass), so the wait goes on until the reply or the deadline.
    if (passStart - start > liveness) {
      const std::optional<Date> beat = lastHeartbeat();
      if (!beat || passStart - *beat > liveness) {
        const Withdrawal withdrawal = pending.withdraw();
        const std::string silent(BridgeTexts::notResponding);
        if (withdrawal.outcome == Withdrawn::unknown)
          throw ostra::ActionError(silent + " " + notWithdrawn(withdrawal));
        if (withdrawal.outcome == Withdrawn::withdrawn || !appAlive())
          throw ostra::ActionError(silent);
      }
    }
    clock->sleep(pollInterval);
  }
}

AppBridge::Withdrawal AppBridge::withdraw(const std::string& id) const {
  if (!namesFile(id)) return {};
  // In the order the file moves: gone from the inbox, it was claimed; gone from claimed/ too, it
  // started. Any other failure leaves it where it may still be taken and run.
  for (const std::filesystem::path& folder : {inbox(), claimed()}) {
    const int error = BridgeFiles::removeEntry(folder.string(), fileName(id));
    if (error == 0) return {Withdrawal::Outcome::withdrawn, ""};
    if (error != ENOENT)
      return {Withdrawal::Outcome::unknown, "could not remove " + (folder / fileName(id)).string() +
                                                ": " + platform::systemReason(error)};
  }
  return {Withdrawal::Outcome::started, ""};
}

std::optional<Date> AppBridge::lastHeartbeat() const {
  const BridgeFiles::FileRead text = BridgeFiles::readOwnFile(aliveFile().string(), maxFileBytes);
  if (!text.content) return std::nullopt;
  return BridgeCodec::heartbeatMoment(*text.content);
}

void AppBridge::heartbeat() const {
  try {
    BridgeFiles::prepareFolder(base.string());
    platform::writeFileAtomically(aliveFile().string(), BridgeCodec::heartbeatLine(clock->now(), ::getpid()),
                                  0600, false);
  } catch (const std::exception&) {
    // The requester reads a missing heartbeat as an application that does not answer.
  }
}

std::vector<AppBridge::Command> AppBridge::takeCommands() const {
  std::vector<Command> taken;
  try {
    BridgeFiles::prepareFolder(base.string());
  } catch (const std::exception&) {
    return taken;  // a bridge folder that is not ours is never read
  }
  // Without a claimed folder of ours no command can be claimed: each is answered instead, so its
  // sender learns why at once rather than wait for its time-out.
  std::optional<std::string> unclaimable;
  try {
    BridgeFiles::prepareFolder(claimed().string());
  } catch (const std::exception& e) {
    unclaimable = e.what();
  }
  const std::string folder = inbox().string();
  platform::Descriptor fd(platform::openFolder(AT_FDCWD, folder.c_str()));
  if (!fd.open()) return taken;
  platform::FolderListing listing;
  if (listing.read(fd.get()) != 0) return taken;
  std::vector<std::string> names;
  for (const auto& entry : listing.entries())
    if (entry.name.size() > kExtension.size() && entry.name.ends_with(kExtension) &&
        !platform::isWriteTemporary(entry.name))
      names.emplace_back(entry.name);

  // Answers a command that cannot be claimed, once: whoever removes it from the inbox answers.
  const auto refuse = [&](const std::string& name, const std::string& id, const std::string& why) {
    if (BridgeFiles::removeEntry(folder, name) == 0)
      reply({id, false, std::string(BridgeTexts::unclaimable) + why});
  };
  const Date moment = clock->now();
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const std::string id = name.substr(0, name.size() - kExtension.size());
    // Links, folders and other users' files are left where they are, unread.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
      continue;
    if (unclaimable) {
      refuse(name, id, *unclaimable);
      continue;
    }
    // The rename is the claim: of two applications serving one data folder, only one moves the
    // file; the other finds it gone (as it does a command its sender withdrew) and leaves it.
    const std::string claim = (claimed() / name).string();
    if (std::rename(path.c_str(), claim.c_str()) != 0) {
      const int error = errno;
      if (error != ENOENT)
        refuse(name, id,
               "Could not move " + path + " to " + claim + ": " + platform::systemReason(error));
      continue;
    }
    const BridgeFiles::FileRead text = BridgeFiles::readOwnFile(claim, maxFileBytes);
    if (text.tooLarge) {
      BridgeFiles::setAside(claim, setAsideFolder().string());
      ::unlink(claim.c_str());
      reply({id, false, std::string(BridgeTexts::oversizedCommand)});
      continue;
    }
    std::optional<Command> command =
        text.content ? BridgeCodec::decodeCommand(*text.content) : std::nullopt;
    // Its file name is how its sender finds it to withdraw it, and how it finds the reply: a
    // command that cannot run is answered under that name at once, so its sender does not wait
    // for its time-out. One sent half an hour ago has no sender waiting any more, and one gone
    // since the claim was withdrawn by its sender.
    if (text.gone) continue;
    if (!command || command->id != id) {
      ::unlink(claim.c_str());
      reply({id, false, std::string(command ? BridgeTexts::misnamed : BridgeTexts::undecodable)});
      continue;
    }
    if (moment - command->sent >= staleness) {
      ::unlink(claim.c_str());
      continue;
    }
    taken.push_back(std::move(*command));
  }
  std::stable_sort(taken.begin(), taken.end(),
                   [](const Command& a, const Command& b) { return a.sent < b.sent; });
  return taken;
}

AppBridge::Start AppBridge::startCommand(const Command& command) const {
  const int error = BridgeFiles::removeEntry(claimed().string(), fileName(command.id));
  if (error == 0) return {Start::Outcome::run, ""};
  // Gone: its sender withdrew it. Any other failure leaves it unstarted, and its sender is told.
  if (error == ENOENT) return {Start::Outcome::withdrawn, ""};
  return {Start::Outcome::refused, std::string(BridgeTexts::unclaimable) + "Could not remove " +
                                       (claimed() / fileName(command.id)).string() + ": " +
                                       platform::systemReason(error)};
}

std::optional<std::string> AppBridge::reply(const Reply& answer) const {
  if (!namesFile(answer.id)) return std::nullopt;
  std::string why;
  try {
    BridgeFiles::prepareFolder(base.string());
    BridgeFiles::prepareFolder(outbox().string());
    platform::writeFileAtomically((outbox() / (answer.id + std::string(kExtension))).string(),
                                  BridgeCodec::encode(answer), 0600);
    return std::nullopt;
  } catch (const std::exception& e) {
    why = e.what();
  }
  // The requester gives up on its own; the person at the application and its log learn why.
  const std::string text = "Could not answer a request from your AI assistant: " + why;
  ostra::OstraLog::write(text, ZwilInfo::appID);
  return text;
}

void AppBridge::sweep() const {
  const double cutoff = millisOf(clock->now() - Millis(sweepAge)) / 1000.0;
  for (const std::filesystem::path& folder : {claimed(), setAsideFolder()})
    BridgeFiles::removeOlderThan(folder.string(), cutoff);
}

}  // namespace zwil
