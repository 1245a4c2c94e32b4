// AppBridge::launchApp and AppBridge::appRunning: finding and starting the desktop application.

#include <filesystem>
#include <map>
#include <system_error>

#include "Platform/DetachedLaunch.h"
#include "Platform/Display.h"
#include "Platform/Process.h"
#include "Platform/SessionBus.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeTexts.h"

namespace zwil {

bool AppBridge::appRunning() {
  // An application of another session (another login, another bus) serves another bus and
  // perhaps another data folder: when this session's bus answers, it alone decides.
  if (const std::optional<bool> owned = platform::SessionBus::nameHasOwner(std::string(busName)))
    return *owned;
  return platform::userRunsProgram(appProgram);
}

void AppBridge::launchApp() {
  const std::optional<std::string> self = platform::executablePath();
  if (!self) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
  const std::string program = (std::filesystem::path(*self).parent_path() / appProgram).string();
  std::map<std::string, std::string> env;
  // Without a display that answers the application still serves the bridge, on Qt's offscreen
  // platform (on a named display that is gone it would exit at once); a question that needs a
  // person is then answered no.
  if (!platform::Display::answers()) env["QT_QPA_PLATFORM"] = "offscreen";
  int error = 0;
  try {
    error = platform::launchDetached(program, {program, "--background"}, env);
  } catch (const std::system_error& e) {
    throw ostra::ActionError(e.what());
  }
  if (error != 0) throw ostra::ActionError(std::string(BridgeTexts::needsApp));
}

}  // namespace zwil
