/*
 * Finds the user's home, data, configuration, state and temporary folders from the environment,
 * with fixed fallbacks. The XDG folders share one helper that falls back on homeFolder, which in
 * turn asks the password database when HOME is unset or empty. Both password lookups run through
 * one template that supplies the buffer.
 */
#include "Platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/PathText.h"

namespace platform {

namespace {

std::optional<std::string> passwdHome(const passwd* pw) {
  // The lookups report an unknown user as success with a null entry, so null is an ordinary case
  // here.
  if (!pw || !pw->pw_dir || !*pw->pw_dir) return std::nullopt;
  // Copies the text, because pw_dir points into the buffer that lookupHome frees on return.
  return std::string(pw->pw_dir);
}

// getpwnam/getpwuid share a static buffer; the _r forms keep concurrent callers apart.
template <typename Lookup>
std::optional<std::string> lookupHome(Lookup lookup) {
  // sysconf gives -1 when the system names no size; 16384 bytes are used then.
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0) return std::nullopt;
  return passwdHome(found);
}

// $variable when it is an absolute path, else the home folder + `fallback`.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* configured = std::getenv(variable);
  if (configured && *configured == '/') return configured;
  std::string home = homeFolder();
  // The fallback brings its own slash: a home of "/" gives "/.local/share", not "//.local/share".
  if (!home.empty() && home.back() == '/') home.pop_back();
  return home + fallback;
}

}  // namespace

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  auto fromPasswd = lookupHome([](passwd* e, char* b, std::size_t n, passwd** r) {
    return getpwuid_r(getuid(), e, b, n, r);
  });
  return fromPasswd.value_or("/");
}

std::string homeAsTilde(std::string_view path) {
  std::string home = homeFolder();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // "/" would turn every absolute path into "~/...".
  if (home == "/" || !path.starts_with(home)) return std::string(path);
  if (path.size() == home.size()) return "~";
  if (!isInside(path, home)) return std::string(path);
  // `home` has no trailing slash by now, so the remainder keeps its leading one: "/home/ana/x"
  // becomes "~/x".
  return "~" + std::string(path.substr(home.size()));
}

std::optional<std::string> homeFolderOf(const std::string& user) {
  return lookupHome([&user](passwd* e, char* b, std::size_t n, passwd** r) {
    return getpwnam_r(user.c_str(), e, b, n, r);
  });
}

std::vector<std::string> appDataFolders(const std::string& home) {
  std::string base = home;
  // An empty `home` is treated as the root, giving "/Library" and so on.
  if (base.empty() || base.back() != '/') base += '/';
  return {base + "Library", base + ".local", base + ".config", base + ".cache"};
}

std::string userTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return "/tmp";
}

std::string dataHome() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string configHome() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string stateHome() { return xdgFolder("XDG_STATE_HOME", "/.local/state"); }

}  // namespace platform
