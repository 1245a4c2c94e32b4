#pragma once
// The user's folders as the XDG user-dirs file names them, and where the photo library lives:
// the Pictures folder.
// Reads the environment and the file afresh on every call; thread-safe while the environment is
// not changed concurrently.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of `key` (as "XDG_DOWNLOAD_DIR") in user-dirs.dirs text, with "$HOME" expanded to
// `home`; nothing when the line is absent or its value is neither "$HOME/..." nor an absolute
// path. The last valid line wins.
std::optional<std::string> userDirFromUserDirs(std::string_view text, std::string_view key,
                                               const std::string& home);
// userDirFromUserDirs for XDG_PICTURES_DIR.
std::optional<std::string> picturesDirFromUserDirs(std::string_view text, const std::string& home);
// The user folder `key` from $XDG_CONFIG_HOME/user-dirs.dirs, else `fallbackName` in the home
// folder. The one reading of that file for the whole product.
std::string userDir(std::string_view key, std::string_view fallbackName);

// $ZWILBRUMO_PHOTOS_LIBRARY when set and not empty (made absolute against the current folder),
// else XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures. The folder need
// not exist.
std::string photoLibraryFolder();

}  // namespace platform
