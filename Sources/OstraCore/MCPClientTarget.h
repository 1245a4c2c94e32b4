#pragma once
// An AI desktop client whose configuration file receives our MCP server entry. The known clients
// are computed on every access: the home and config folders come from the environment each time,
// and the restart hint is in the interface language. Plain value; thread-safe.

#include <filesystem>
#include <string>
#include <vector>

namespace ostra {

struct MCPClientTarget {
  std::string id;  // stable identifier
  std::string displayName;
  std::filesystem::path configURL;
  std::string restartHint;  // what the user does for the client to load a new server

  // $XDG_CONFIG_HOME (default ~/.config) + "/Claude/claude_desktop_config.json".
  static MCPClientTarget claudeDesktop();
  // ~/.cursor/mcp.json
  static MCPClientTarget cursor();
  // Claude Desktop, then Cursor.
  static std::vector<MCPClientTarget> all();

  bool operator==(const MCPClientTarget&) const = default;
};

}  // namespace ostra
