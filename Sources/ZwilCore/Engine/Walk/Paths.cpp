// Path texts and root validation of Scanner.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "Platform/Ascii.h"
#include "Platform/MountTable.h"
#include "Platform/ResolvedPath.h"
#include "Platform/TrashFolders.h"
#include "Platform/Unicode.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Scanner {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Absolute, without empty or "." components, each ".." dropping the component before it.
std::string standardised(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    full = cwd ? cwd.get() : "/";
    full += '/';
  }
  full.append(path);
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  return out;
}

[[noreturn]] void refuse(const std::string& path) {
  throw ZwilError("Scanning system or app-data folders (" + path +
                  ") is not allowed — removing files there can break apps. Choose a folder like "
                  "Documents, Downloads, Pictures or an external drive.");
}

// What lies in the Trash is on its way out: a copy kept there is lost when the Trash is emptied.
[[noreturn]] void refuseTrash(const std::string& path) {
  throw ZwilError(
      "Scanning the Trash (" + path +
      ") is not allowed — what lies there is deleted when the Trash is emptied. Choose a "
      "folder like Documents, Downloads, Pictures or an external drive.");
}

}  // namespace

std::string canonical(std::string_view path) {
  std::string text(path);
  if (text.find('\0') == std::string::npos) {
    if (std::optional<std::string> resolved = platform::resolvedPath(text)) return *resolved;
  }
  return standardised(path);
}

std::string expand(std::string_view path) {
  if (path.empty() || path.front() != '~') return canonical(path);
  std::size_t slash = path.find('/');
  std::string_view user = path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
  std::optional<std::string> home =
      user.empty() ? std::optional<std::string>(platform::homeFolder())
                   : platform::homeFolderOf(std::string(user));
  if (!home) return canonical(path);  // an unknown user: the text stays as typed
  std::string full = *home;
  if (slash != std::string_view::npos) full.append(path.substr(slash));
  return canonical(full);
}

std::string comparable(std::string_view path) {
  if (platform::isAscii(path)) return std::string(path);
  return platform::nfc(path);
}

bool samePath(std::string_view a, std::string_view b) {
  if (platform::isAscii(a) && platform::isAscii(b)) return a == b;
  return comparable(a) == comparable(b);
}

bool isUnder(std::string_view path, std::string_view folder) {
  if (platform::isAscii(path) && platform::isAscii(folder))
    return path.size() > folder.size() && startsWith(path, folder) && path[folder.size()] == '/';
  std::string p = comparable(path);
  std::string f = comparable(folder);
  return p.size() > f.size() && startsWith(p, f) && p[f.size()] == '/';
}

bool isAtOrUnder(std::string_view path, std::string_view folder) {
  return samePath(path, folder) || isUnder(path, folder);
}

bool pathLess(std::string_view a, std::string_view b) {
  // UTF-8 byte order is the order of the scalar values it encodes.
  if (platform::isAscii(a) && platform::isAscii(b)) return a < b;
  return comparable(a) < comparable(b);
}

const std::vector<std::string>& systemPrefixes() {
  static const std::vector<std::string> prefixes = {
      "/System", "/Library", "/private", "/usr", "/bin", "/sbin", "/Applications", "/opt",
      "/cores", "/Volumes/Recovery",
      // Linux
      "/etc", "/proc", "/sys", "/dev", "/boot", "/lib", "/lib32", "/lib64", "/libx32", "/var",
      "/run", "/srv", "/snap", "/lost+found"};
  return prefixes;
}

void validateRoot(const std::string& path) { validateRoot(path, platform::MountTable::current()); }

void validateRoot(const std::string& path, const platform::MountTable& mounts) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw ZwilError("Folder not found: " + path);
  if (!S_ISDIR(st.st_mode)) throw ZwilError(path + " is a file, not a folder.");
  if (path == "/") refuse(path);
  // Asked before the temporary and home folders are let through: a Trash may lie in either.
  // Anyone's Trash: a drive from another computer holds its owners' Trash folders, readable here.
  if (platform::TrashFolders(mounts).holdsAnyones(canonical(path))) refuseTrash(path);

  const std::string home = canonical(platform::homeFolder());
  const std::vector<std::string> appData = platform::appDataFolders(home);
  const std::string& library = appData.front();
  const std::string p = comparable(path);
  const bool cloudFolder =
      startsWith(p, comparable(library + "/Mobile Documents/com~apple~CloudDocs")) ||
      startsWith(p, comparable(library + "/CloudStorage/"));
  if (!cloudFolder && isAtOrUnder(path, library)) refuse(path);
  for (std::size_t i = 1; i < appData.size(); ++i)
    if (isAtOrUnder(path, appData[i])) refuse(path);

  std::string userTemp = canonical(platform::userTemporaryFolder());
  if (!userTemp.empty() && userTemp.back() == '/') userTemp.pop_back();
  std::vector<std::string> accepted = {userTemp, "/private/tmp", "/tmp", "/var/tmp",
                                       // Removable drives are mounted here by udisks.
                                       "/run/media"};
  // A home folder may live under /var (as on image-based systems); it is the user's own.
  bool homeIsSystem = home == "/";
  for (const std::string& prefix : systemPrefixes()) homeIsSystem |= samePath(home, prefix);
  if (!homeIsSystem) accepted.push_back(home);
  for (const std::string& folder : accepted)
    if (!folder.empty() && isAtOrUnder(path, folder)) return;

  for (const std::string& prefix : systemPrefixes())
    if (isAtOrUnder(path, prefix)) refuse(path);
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

}  // namespace zwil::Scanner
