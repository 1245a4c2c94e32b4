#pragma once
// The product's identity, shared by the engine (its data folder), the tool, its MCP server, the
// desktop app and the bridge.

#include <string_view>

namespace zwil::ZwilInfo {

// Names the desktop app, the data folder and the bridge notification.
inline constexpr std::string_view appID = "app.velmora.zwilbrumo";
inline constexpr std::string_view appName = "ZwilBrumo";
// Printed by --version and reported by the MCP server.
inline constexpr std::string_view version = "1.0.0";
// The tool, its MCP server, and the entry AI clients register it under.
inline constexpr std::string_view serverName = "zwilbrumo";

}  // namespace zwil::ZwilInfo
