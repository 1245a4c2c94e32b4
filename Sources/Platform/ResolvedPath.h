#pragma once
// A path with every symbolic link on it followed, as the system resolves it (realpath).
// Thread-safe: no shared state.

#include <optional>
#include <string>

namespace platform {

// The absolute path `path` leads to, without links, "." or ".." parts; nothing (errno set) when
// some part of it does not exist or cannot be looked at.
std::optional<std::string> resolvedPath(const std::string& path);

}  // namespace platform
