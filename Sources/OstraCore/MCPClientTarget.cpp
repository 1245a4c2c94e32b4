/*
 * Describes two desktop clients, each with a fixed id, the path of its configuration file and a
 * hint in the interface language. The paths are only put together here: no file is opened, and
 * none has to exist.
 */
#include "OstraCore/MCPClientTarget.h"

#include "OstraCore/OstraL.h"
#include "Platform/UserFolders.h"

namespace ostra {

MCPClientTarget MCPClientTarget::claudeDesktop() {
  return {"claude-desktop", "Claude Desktop",
          std::filesystem::path(platform::configHome()) / "Claude/claude_desktop_config.json",
          ostraL("Quit and reopen Claude Desktop to load the new tools.",
                 "Thoát rồi mở lại Claude Desktop để nạp công cụ mới.")};
}

MCPClientTarget MCPClientTarget::cursor() {
  return {"cursor", "Cursor", std::filesystem::path(platform::homeFolder()) / ".cursor/mcp.json",
          ostraL("Cursor picks up the change automatically (or restart it).",
                 "Cursor tự nhận thay đổi (hoặc mở lại Cursor).")};
}

std::vector<MCPClientTarget> MCPClientTarget::all() { return {claudeDesktop(), cursor()}; }

}  // namespace ostra
