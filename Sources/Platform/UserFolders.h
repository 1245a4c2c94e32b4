#pragma once
// The user's folders as freedesktop.org conventions place them. Read from the environment on each
// call; nothing is created. Thread-safe as long as no thread changes the environment.

#include <string>

namespace platform {

// $HOME when set and not empty, else the password database's entry for the real user id.
std::string homeFolder();

// $XDG_DATA_HOME when it is an absolute path, else homeFolder() + "/.local/share".
std::string dataHome();

}  // namespace platform
