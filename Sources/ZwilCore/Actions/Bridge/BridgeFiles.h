#pragma once
// How the bridge touches its folder, so that nothing another user planted there is trusted: its
// folders are real folders of the current user, kept 0700, and only regular files of the current
// user are read (never through a symbolic link). Thread-safe; no state.

#include <optional>
#include <string>

namespace zwil::BridgeFiles {

// Creates `folder` (and missing parents) 0700, or checks the one that is there: it must be a
// folder, not a symbolic link, and owned by the current user; a looser mode is tightened to 0700.
// Throws ostra::ActionError naming the folder otherwise.
void prepareFolder(const std::string& folder);

// The content of `path` when it is a regular file of the current user (a final symbolic link is
// not followed); nothing for a missing file, a link, anything else, or another user's file.
std::optional<std::string> readOwnFile(const std::string& path);

// Whether anything at all is at `path` (a symbolic link counts, and is not followed).
bool exists(const std::string& path);

}  // namespace zwil::BridgeFiles
