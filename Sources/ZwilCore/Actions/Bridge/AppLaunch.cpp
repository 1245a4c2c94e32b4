// AppBridge::launchApp, appRunning and appAlive: finding and starting the desktop application.

#include <filesystem>
#include <system_error>

#include "Platform/DetachedLaunch.h"
#include "Platform/Process.h"
#include "Platform/SessionBus.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeCodec.h"
#include "ZwilCore/Actions/Bridge/BridgeFiles.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"

namespace zwil {

bool AppBridge::appRunning() const {
  // An application of another session (another login, another bus) serves another bus and
  // perhaps another data folder: when this session's bus answers, it alone decides.
  if (const std::optional<bool> owned = platform::SessionBus::nameHasOwner(std::string(busName)))
    return *owned;
  return appAlive();
}

bool AppBridge::appAlive() const {
  const BridgeFiles::FileRead text = BridgeFiles::readOwnFile(aliveFile().string(), maxFileBytes);
  if (!text.content) return false;
  const std::optional<long> pid = BridgeCodec::heartbeatPid(*text.content);
  return pid && platform::userProcessRuns(*pid, appProgram);
}

void AppBridge::launchApp() {
  const std::optional<std::string> self = platform::executablePath();
  if (!self) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
  const std::string program = (std::filesystem::path(*self).parent_path() / appProgram).string();
  int error = 0;
  try {
    // Started in the background, the application itself falls back to Qt's offscreen platform
    // when no display answers, so it still serves the bridge.
    error = platform::launchDetached(program, {program, "--background"});
  } catch (const std::system_error& e) {
    throw ostra::ActionError(e.what());
  }
  if (error != 0) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
}

}  // namespace zwil
