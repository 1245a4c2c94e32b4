#include "ZwilCore/Actions/Bridge/AppBridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "OstraCore/OstraLog.h"
#include "Platform/AtomicFile.h"
#include "Platform/FolderListing.h"
#include "Platform/SessionBus.h"
#include "Platform/Uuid.h"
#include "ZwilCore/Actions/Bridge/BridgeCodec.h"
#include "ZwilCore/Actions/Bridge/BridgeFiles.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

namespace {

constexpr std::string_view kExtension = ".json";

// Removes the command file on every way out of send unless the reply came: a command nobody
// took must not run later, when its sender has long given up.
class QueuedCommand {
 public:
  explicit QueuedCommand(std::string path) : path_(std::move(path)) {}
  ~QueuedCommand() {
    if (!answered_) ::unlink(path_.c_str());
  }
  QueuedCommand(const QueuedCommand&) = delete;
  QueuedCommand& operator=(const QueuedCommand&) = delete;
  void answered() { answered_ = true; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool answered_ = false;
};

}  // namespace

AppBridge::AppBridge(const ZwilStore& store, bool launch, std::shared_ptr<const BridgeClock> bridgeClock)
    : base(store.base / "bridge"), autoLaunch(launch), clock(std::move(bridgeClock)) {}

ostra::ActionResult AppBridge::send(const std::string& name, const ostra::JSONValue::Object& arguments,
                                    double timeoutSeconds) const {
  BridgeFiles::prepareFolder(base.string());
  BridgeFiles::prepareFolder(inbox().string());
  // An outbox that is not ours could never bring the reply: say so before anything runs.
  BridgeFiles::prepareFolder(outbox().string());

  const Command command{platform::uuidString(), name, arguments, clock->now()};
  const std::optional<std::string> bytes = BridgeCodec::encode(command);
  if (!bytes) throw ostra::ActionError(std::string(BridgeTexts::unencodable));
  const std::string commandPath = (inbox() / (command.id + std::string(kExtension))).string();
  try {
    platform::writeFileAtomically(commandPath, *bytes, 0600);
  } catch (const std::system_error& e) {
    throw ostra::ActionError(e.what());
  }
  QueuedCommand queued(commandPath);

  if (autoLaunch && !appRunning()) launchApp();
  platform::SessionBus::postSignal(std::string(signalPath), std::string(signalInterface),
                                   std::string(signalMember));

  const std::string replyPath = (outbox() / (command.id + std::string(kExtension))).string();
  const Date start = clock->now();
  const Date deadline = start + Millis(std::isfinite(timeoutSeconds) ? timeoutSeconds * 1000.0 : 0.0);
  for (;;) {
    const Date passStart = clock->now();
    if (passStart >= deadline) throw ostra::ActionError(std::string(BridgeTexts::notInTime));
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
      queued.answered();
      if (!answer->ok) throw ostra::ActionError(answer->text);
      return ostra::ActionResult{answer->text, std::nullopt};
    }
    if (const std::optional<std::string> problem = BridgeFiles::folderProblem(outbox().string()))
      throw ostra::ActionError(*problem);
    // The application beats every two seconds while it runs, busy or not, so a heartbeat older
    // than the limit means it is gone or hangs, whether or not it took the command.
    if (passStart - start > liveness) {
      const std::optional<Date> beat = lastHeartbeat();
      if (!beat || passStart - *beat > liveness)
        throw ostra::ActionError(std::string(BridgeTexts::notResponding));
    }
    clock->sleep(pollInterval);
  }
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
    BridgeFiles::prepareFolder(claimed().string());
  } catch (const std::exception&) {
    return taken;  // a bridge folder that is not ours is never read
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

  const Date moment = clock->now();
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    // Links, folders and other users' files are left where they are, unread.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
      continue;
    // The rename is the claim: of two applications serving one data folder, only one moves the
    // file; the other finds it gone and leaves the command to the first.
    const std::string claim = (claimed() / name).string();
    if (std::rename(path.c_str(), claim.c_str()) != 0) continue;
    const BridgeFiles::FileRead text = BridgeFiles::readOwnFile(claim, maxFileBytes);
    if (text.tooLarge) {
      BridgeFiles::setAside(claim, setAsideFolder().string());
      ::unlink(claim.c_str());
      reply({name.substr(0, name.size() - kExtension.size()), false,
             std::string(BridgeTexts::oversizedCommand)});
      continue;
    }
    ::unlink(claim.c_str());
    if (!text.content) continue;
    std::optional<Command> command = BridgeCodec::decodeCommand(*text.content);
    if (!command || moment - command->sent >= staleness) continue;
    taken.push_back(std::move(*command));
  }
  std::stable_sort(taken.begin(), taken.end(),
                   [](const Command& a, const Command& b) { return a.sent < b.sent; });
  return taken;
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

}  // namespace zwil
