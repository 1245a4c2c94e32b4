#pragma once
// Where the user's photo library lives: the Pictures folder, as the XDG user-dirs file names it.
// Reads the environment and the file afresh on every call; thread-safe while the environment is
// not changed concurrently.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of XDG_PICTURES_DIR in user-dirs.dirs text, with "$HOME" expanded to `home`; nothing
// when the line is absent or its value is neither "$HOME/..." nor an absolute path.
std::optional<std::string> picturesDirFromUserDirs(std::string_view text, const std::string& home);

// $ZWILBRUMO_PHOTOS_LIBRARY when set and not empty (made absolute against the current folder),
// else XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures. The folder need
// not exist.
std::string photoLibraryFolder();

}  // namespace platform
