/*
 * Finds a user folder by scanning user-dirs text for shell-style assignments, with a named folder
 * under the home folder as the fallback. The parser works only on the text and home path it is
 * given; userDir supplies both. photoLibraryFolder takes that route only when its environment
 * variable is unset or empty.
 */
#include "Platform/PicturesFolder.h"

#include <cstdlib>
#include <filesystem>

#include "Platform/AtomicFile.h"
#include "Platform/UserFolders.h"

namespace platform {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The shell-quoted value as xdg-user-dirs writes it: double quotes, with \" \\ \$ \` escapes.
std::optional<std::string> unquote(std::string_view v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The backslash is dropped and the character after it kept as it is; a lone backslash at the
    // end stays.
    if (v[i] == '\\' && i + 1 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> userDirFromUserDirs(std::string_view text, std::string_view key,
                                               const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with(key)) continue;
    line = trim(line.substr(key.size()));
    // The key was matched only as a prefix, so a longer key such as XDG_PICTURES_DIR_OLD is turned
    // away here.
    if (line.empty() || line.front() != '=') continue;
    const std::optional<std::string> value = unquote(trim(line.substr(1)));
    if (!value) continue;
    if (value->starts_with("$HOME/") || *value == "$HOME") {
      std::string base = home;
      while (base.size() > 1 && base.back() == '/') base.pop_back();
      // Skips the five characters of "$HOME": with home "/home/u/", the value "$HOME/Photos/"
      // leaves "/Photos/", then "/Photos", and gives "/home/u/Photos".
      std::string rest = value->substr(5);
      while (rest.size() > 1 && rest.back() == '/') rest.pop_back();
      found = rest.empty() || rest == "/" ? base : base + rest;
    } else if (value->starts_with("/")) {
      found = *value;
    }
    // The last valid line wins, as with shell assignments.
  }
  return found;
}

std::optional<std::string> picturesDirFromUserDirs(std::string_view text, const std::string& home) {
  return userDirFromUserDirs(text, "XDG_PICTURES_DIR", home);
}

std::string userDir(std::string_view key, std::string_view fallbackName) {
  const std::string home = homeFolder();
  if (const auto text = readWholeFile(configHome() + "/user-dirs.dirs")) {
    if (auto dir = userDirFromUserDirs(*text, key, home)) return *dir;
  }
  std::string base = home;
  // A home of "/" becomes empty, so the result is "/Pictures" and not "//Pictures".
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + std::string(fallbackName);
}

std::string photoLibraryFolder() {
  const char* configured = std::getenv("ZWILBRUMO_PHOTOS_LIBRARY");
  if (configured && *configured) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(configured, ec);
    // Folds "." and ".." by text alone, without following links, so the folder need not exist.
    return ec ? std::string(configured) : absolute.lexically_normal().string();
  }
  return userDir("XDG_PICTURES_DIR", "Pictures");
}

}  // namespace platform
