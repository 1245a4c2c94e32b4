#pragma once
// Registers the command-line tool as an MCP server with AI desktop clients by editing their JSON
// configuration files, removes it again and tells whether it is there; builds the Claude Code
// command line for the user to copy (never run); and checks where the application runs from,
// since a registration written from a mounted AppImage or a removable disk points at a path that
// stops existing. Stateless; synchronous file I/O on the caller's thread. Concurrent writers of
// one client file are not coordinated: the last atomic write wins.
//
// A configuration file is never left half-written or lost: the old content goes to "<file>.bak"
// before the file is replaced atomically, and a file that is not a JSON object is not touched.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/JSONValue.h"
#include "OstraCore/MCPClientTarget.h"

namespace ostra::AIConnect {

// Why a location is unsuitable for a registration; a suitable one has none.
enum class LocationProblem { runningFromDiskImage, translocated, notInApplications };

struct Location {
  std::filesystem::path url;  // where the application really is
  std::optional<LocationProblem> problem;
  bool operator==(const Location&) const = default;
};

// The tool `name` beside the application's executable in `appFolder` (the folder holding it).
std::filesystem::path bundledCLI(std::string_view name, const std::filesystem::path& appFolder);

// Where the application in `appFolder` runs from, and what is wrong with that place. A mounted
// AppImage is always `translocated`, reported with its original file ($APPIMAGE) when known: the
// tool inside exists only while the application runs.
Location appLocation(const std::filesystem::path& appFolder);

// $APPIMAGE for a path inside a mounted AppImage ("/.mount_"); nothing otherwise.
std::optional<std::filesystem::path> originalPath(const std::filesystem::path& translocated);

// First match wins: "/AppTranslocation/" or "/.mount_" inside the path: translocated;
// "/Volumes/", "/media/", "/run/media/" at the start: runningFromDiskImage; "/Applications/",
// "~/Applications/", "/usr/", "/opt/", "~/.local/" at the start: no problem; else
// notInApplications. Plain text prefixes.
std::optional<LocationProblem> classify(std::string_view path, std::string_view home);

// True when the client's "mcpServers" object has a member named exactly `serverName`; false on
// every read error.
bool isInstalled(std::string_view serverName, const MCPClientTarget& target);

// Sets "mcpServers"/serverName to {"command": command, "args": args}, replacing an earlier entry
// whole and keeping everything else. Throws the read and write errors below.
void install(std::string_view serverName, const std::filesystem::path& command,
             const std::vector<std::string>& args, const MCPClientTarget& target);

// Removes the entry; when there is none, nothing is written and no backup made.
void uninstall(std::string_view serverName, const MCPClientTarget& target);

// claude mcp add --scope user <name> -- "<command>" mcp
// Name and path are quoted for the shell where needed, so no character in them can change the
// command a user pastes.
std::string claudeCodeCommand(std::string_view serverName, const std::filesystem::path& command);

// The configuration's top-level object: empty for a missing or zero-byte file. Throws
// std::system_error when the file cannot be read or is not a regular file (a FIFO is never waited
// on), JSONParseError when it is not JSON or holds a lone scalar, and ActionError "<file name> is
// not a JSON object; not touching it." for an array.
JSONValue::Object readConfig(const std::filesystem::path& file);

// Creates the file's folder as needed, copies the current file to "<file>.bak", then replaces
// the file atomically with `config` pretty-printed with sorted keys. A symbolic link at `file`
// is written through, so a link to the user's dotfiles stays a link. Any failure throws and
// leaves the file as it was; when the backup cannot be made, the file is not written.
void writeConfig(const JSONValue::Object& config, const std::filesystem::path& file);

}  // namespace ostra::AIConnect
