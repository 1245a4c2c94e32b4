/*
 * Reads, edits and rewrites a client's JSON configuration, and judges whether the application's
 * folder is a lasting place to register. install and uninstall follow one path: readConfig parses
 * the file into an object, one entry below "mcpServers" changes in memory, and writeConfig puts
 * the whole object back. isInstalled takes only the reading half. Nothing is kept between calls,
 * so an edit starts from what is on disk at that moment, and an error while reading ends it before
 * anything is written.
 */
#include "OstraCore/AIConnect.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "OstraCore/AgentAction.h"
#include "Platform/AtomicFile.h"
#include "Platform/FileIO.h"
#include "Platform/Folders.h"
#include "Platform/SystemError.h"
#include "Platform/UserFolders.h"

namespace ostra::AIConnect {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kServersKey = "mcpServers";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "/.mount_" has no closing slash because the folder name goes on after it, as in
// "/tmp/.mount_OstraAb12/usr/bin". Both marks are searched for anywhere, since the folders above
// them vary.
bool isTranslocatedPath(std::string_view path) {
  return contains(path, "/AppTranslocation/") || contains(path, "/.mount_");
}

// The whole file; nothing when there is none (a dangling link included). Anything but a regular
// file (a FIFO, a device) is unreadable and never waited on.
std::optional<std::string> readIfPresent(const fs::path& file) {
  std::string content;
  const int error = platform::readFile(file.string(), content);
  // Only a missing file may read as nothing. If other errors did too, install would take an
  // unreadable configuration for an empty one and replace it.
  if (error == ENOENT) return std::nullopt;
  if (error == EINVAL)
    platform::throwSystemError(error, "Could not read " + file.string() + " (not a regular file)");
  if (error != 0) platform::throwSystemError(error, "Could not read " + file.string());
  return content;
}

// Writes go to what a symbolic link names, so the user's link survives.
fs::path writeTarget(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  // weakly_canonical also accepts a path whose last parts do not exist. When it fails, the path is
  // used as given.
  const fs::path resolved = fs::weakly_canonical(file, ec);
  return ec ? file : resolved;
}

bool isPlainWord(std::string_view text) {
  // An empty name counts as not plain, so it is quoted to '' and still takes its place as a word
  // of the command.
  if (text.empty()) return false;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// Single quotes leave every character alone; a quote inside becomes '\''.
std::string singleQuoted(std::string_view text) {
  std::string out = "'";
  // The quote is closed, an escaped quote added and the quote reopened: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The usual form, "path", as long as nothing in the path means something inside double quotes
// (including "!", which an interactive shell expands there).
std::string quotedPath(std::string_view path) {
  // "/opt/My App/tool" keeps double quotes, while "/opt/a$b/tool" goes into single quotes so the
  // shell does not expand $b.
  if (path.find_first_of("\"\\$`!") == std::string_view::npos)
    return "\"" + std::string(path) + "\"";
  return singleQuoted(path);
}

}  // namespace

// For a tool mounted at "/tmp/.mount_X/usr/bin" the result stays in that folder, even when
// appLocation reports the AppImage file as the url.
fs::path bundledCLI(std::string_view name, const fs::path& appFolder) {
  const Location location = appLocation(appFolder);
  // The original of a mounted AppImage is a file, not a folder the tool could be found in.
  const fs::path& folder =
      location.problem == LocationProblem::translocated ? appFolder : location.url;
  return folder / std::string(name);
}

Location appLocation(const fs::path& appFolder) {
  const std::string path = appFolder.string();
  // Tested before classify, which would name the same problem but could not supply the original
  // file. Without a usable APPIMAGE the mounted path itself is reported.
  if (isTranslocatedPath(path))
    return {originalPath(appFolder).value_or(appFolder), LocationProblem::translocated};
  return {appFolder, classify(path, platform::homeFolder())};
}

std::optional<fs::path> originalPath(const fs::path& translocated) {
  if (!contains(translocated.string(), "/.mount_")) return std::nullopt;
  const char* original = std::getenv("APPIMAGE");
  // Only an absolute path is accepted, since a relative one would depend on the working directory.
  // An empty value fails too: its first character is the terminator.
  if (!original || original[0] != '/') return std::nullopt;
  return fs::path(original);
}

std::optional<LocationProblem> classify(std::string_view path, std::string_view home) {
  while (!home.empty() && home.back() == '/') home.remove_suffix(1);
  const std::string homeText(home);
  // Comes before the prefix tests, so a mount below an installed folder such as "/opt/" is still
  // reported as translocated.
  if (isTranslocatedPath(path)) return LocationProblem::translocated;
  for (std::string_view removable : {"/Volumes/", "/media/", "/run/media/"})
    if (path.starts_with(removable)) return LocationProblem::runningFromDiskImage;
  for (const std::string& installed : {std::string("/Applications/"), homeText + "/Applications/",
                                       std::string("/usr/"), std::string("/opt/"),
                                       homeText + "/.local/"})
    if (path.starts_with(installed)) return std::nullopt;
  return LocationProblem::notInApplications;
}

bool isInstalled(std::string_view serverName, const MCPClientTarget& target) {
  JSONValue::Object config;
  try {
    // The error is dropped to keep this a plain yes or no. install and uninstall read the same
    // file again and let it out.
    config = readConfig(target.configURL);
  } catch (...) {
    return false;
  }
  const auto servers = config.find(kServersKey);
  if (servers == config.end()) return false;
  // Only the name is compared, so an entry whose command points at an old path still counts as
  // installed.
  return servers->second.member(serverName) != nullptr;
}

void install(std::string_view serverName, const fs::path& command,
             const std::vector<std::string>& args, const MCPClientTarget& target) {
  JSONValue::Object config = readConfig(target.configURL);
  // Stays empty when "mcpServers" is missing or is not an object; a new object then takes its
  // place.
  JSONValue::Object servers;
  if (const auto found = config.find(kServersKey); found != config.end())
    if (const JSONValue::Object* existing = found->second.objectValue()) servers = *existing;
  JSONValue::Array argList(args.begin(), args.end());
  // The old entry is not merged: an "env" member added to it by hand is gone afterwards, while the
  // other servers are kept.
  servers.insert_or_assign(std::string(serverName),
                           JSONValue::object({{"command", command.string()}, {"args", argList}}));
  config.insert_or_assign(std::string(kServersKey), JSONValue(std::move(servers)));
  writeConfig(config, target.configURL);
}

void uninstall(std::string_view serverName, const MCPClientTarget& target) {
  JSONValue::Object config = readConfig(target.configURL);
  const auto found = config.find(kServersKey);
  // Each early return comes before writeConfig, so a call with nothing to remove does not replace
  // the backup of an earlier edit.
  if (found == config.end()) return;
  JSONValue::Object* servers = found->second.objectValue();
  if (!servers) return;
  const auto entry = servers->find(serverName);
  if (entry == servers->end()) return;
  // servers points into config, so this edits the object that is written next. Removing the last
  // entry leaves an empty "mcpServers" behind.
  servers->erase(entry);
  writeConfig(config, target.configURL);
}

std::string claudeCodeCommand(std::string_view serverName, const fs::path& command) {
  const std::string name =
      isPlainWord(serverName) ? std::string(serverName) : singleQuoted(serverName);
  // The "--" ends the options of claude itself, so the path and the word mcp become the server's
  // command line.
  return "claude mcp add --scope user " + name + " -- " + quotedPath(command.string()) + " mcp";
}

JSONValue::Object readConfig(const fs::path& file) {
  const std::optional<std::string> content = readIfPresent(file);
  if (!content || content->empty()) return {};
  JSONValue parsed;
  try {
    parsed = JSONValue::parseObjectOrArray(*content);
  } catch (const JSONParseError& error) {
    // Thrown again as the same type, so callers can still tell a syntax error apart, now with the
    // file's path in front.
    throw JSONParseError("Could not read " + file.string() + ": " + error.what());
  }
  JSONValue::Object* object = parsed.objectValue();
  if (!object)
    throw ActionError(file.filename().string() + " is not a JSON object; not touching it.");
  return std::move(*object);
}

void writeConfig(const JSONValue::Object& config, const fs::path& file) {
  // Serialised first, so a value that cannot be written stops us before anything changes.
  const std::string text = JSONValue(config).prettyJSON();
  // The text of an object starts with a brace, so "null" cannot be mistaken for a valid
  // configuration.
  if (text == "null")
    throw ActionError("Could not write " + file.string() +
                      ": it holds a number JSON cannot express.");
  // Resolved before the folder and the backup are made, so both belong to the real file and not to
  // the link.
  const fs::path target = writeTarget(file);
  platform::createFolders(target.parent_path().string());
  if (const std::optional<std::string> previous = readIfPresent(target)) {
    struct stat st {};
    // The mask drops the file type and keeps the permissions: 0100600 gives 0600. A private
    // configuration thus gets an equally private backup.
    const std::optional<mode_t> mode =
        ::stat(target.c_str(), &st) == 0 ? std::optional<mode_t>(st.st_mode & 07777) : std::nullopt;
    // Must come before the replacement: a throw here leaves the configuration itself unwritten.
    platform::writeFileAtomically(target.string() + ".bak", *previous, mode);
  }
  platform::writeFileAtomically(target.string(), text + "\n");
}

}  // namespace ostra::AIConnect
