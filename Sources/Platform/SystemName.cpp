/*
 * Builds a readable system name by parsing os-release text into a map of keys and values and
 * choosing among them. Two files are tried in turn, and a file that yields no name counts as no
 * answer, so the search moves on. The kernel's own name and release come next, and a fixed word is
 * the last resort.
 */
#include "Platform/SystemName.h"

#include <sys/utsname.h>

#include <map>
#include <optional>

#include "Platform/FileIO.h"

namespace platform {

namespace {

// One value of an assignment line, unquoted as a shell would for the simple forms os-release
// allows.
std::string unquoted(std::string_view value) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote != '\'' && c == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string, std::less<>> assignments(std::string_view text) {
  std::map<std::string, std::string, std::less<>> values;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // For a last line without a line break this lands one past the end of the text, which ends the
    // loop.
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (line.empty() || line.front() == '#' || eq == std::string_view::npos || eq == 0) continue;
    // A repeated key replaces the earlier value, as a second shell assignment would.
    values.insert_or_assign(std::string(line.substr(0, eq)), unquoted(line.substr(eq + 1)));
  }
  return values;
}

std::string value(const std::map<std::string, std::string, std::less<>>& values,
                  std::string_view key) {
  // The map's transparent comparator (std::less<>) lets a string_view be looked up without
  // building a string.
  const auto found = values.find(key);
  return found == values.end() ? std::string() : found->second;
}

}  // namespace

std::string systemNameFromOsRelease(std::string_view text) {
  const auto values = assignments(text);
  if (std::string pretty = value(values, "PRETTY_NAME"); !pretty.empty()) return pretty;
  const std::string name = value(values, "NAME");
  std::string version = value(values, "VERSION");
  // VERSION_ID is consulted when VERSION is absent and also when it is set but empty.
  if (version.empty()) version = value(values, "VERSION_ID");
  if (name.empty()) return {};
  return version.empty() ? name : name + " " + version;
}

std::string systemNameAndVersion() {
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (const std::optional<std::string> text = readWholeFile(file, 64 * 1024)) {
      if (std::string name = systemNameFromOsRelease(*text); !name.empty()) return name;
    }
  }
  struct utsname uts {};
  if (::uname(&uts) == 0) return std::string(uts.sysname) + " " + uts.release;
  return "Linux";
}

}  // namespace platform
