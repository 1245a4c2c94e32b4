#pragma once
// The current user's folders, as Linux names them. Thread-safe as far as the environment is not
// changed concurrently; every call reads it afresh.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// $HOME when set and not empty, else the password database entry of the real user id; "/" when
// neither gives one.
std::string homeFolder();

// `path` with a leading home folder written "~": only where the home folder (homeFolder(), its
// trailing slashes dropped) is followed by "/" or ends the path, so "/home/anabel" and
// "/backup/home/ana" stay as they are. Unchanged when the home is "/".
std::string homeAsTilde(std::string_view path);

// The home folder of the named user from the password database; nothing when unknown.
std::optional<std::string> homeFolderOf(const std::string& user);

// Folders where applications keep their data under a home folder: "Library" (kept for files
// copied from a Mac), ".local", ".config" and ".cache", each appended to `home`.
std::vector<std::string> appDataFolders(const std::string& home);

// The user's temporary folder: $TMPDIR when set and not empty, else "/tmp".
std::string userTemporaryFolder();

// $XDG_DATA_HOME when it is an absolute path (a relative value is ignored, as freedesktop.org's
// base directories ask), else homeFolder() + "/.local/share".
std::string dataHome();

// $XDG_CONFIG_HOME when absolute, else homeFolder() + "/.config".
std::string configHome();

// $XDG_STATE_HOME when absolute, else homeFolder() + "/.local/state".
std::string stateHome();

}  // namespace platform
