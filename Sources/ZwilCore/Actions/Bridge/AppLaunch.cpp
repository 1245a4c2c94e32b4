// AppBridge::launchApp and AppBridge::appRunning: finding and starting the desktop application.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "Platform/DetachedLaunch.h"
#include "Platform/Process.h"
#include "Platform/SessionBus.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"

namespace zwil {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool AppBridge::appRunning() {
  if (platform::SessionBus::nameHasOwner(std::string(busName)).value_or(false)) return true;
  return platform::userRunsProgram(appProgram);
}

void AppBridge::launchApp() {
  const std::optional<std::string> self = platform::executablePath();
  if (!self) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
  const std::string program = (std::filesystem::path(*self).parent_path() / appProgram).string();
  std::map<std::string, std::string> env;
  // Without a display the application still serves the bridge, on Qt's offscreen platform; a
  // question that needs a person is then answered no.
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) env["QT_QPA_PLATFORM"] = "offscreen";
  int error = 0;
  try {
    error = platform::launchDetached(program, {program, "--background"}, env);
  } catch (const std::system_error& e) {
    throw ostra::ActionError(e.what());
  }
  if (error != 0) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
}

}  // namespace zwil
