#pragma once
// How the bridge touches its folder, so that nothing another user planted there is trusted: its
// folders are real folders of the current user, kept 0700, and only regular files of the current
// user are read (never through a symbolic link), up to a size bound. Thread-safe; no state.

#include <cstddef>
#include <optional>
#include <string>

namespace zwil::BridgeFiles {

// Why `folder` cannot serve as a bridge folder: something that is not a folder (a file, a
// symbolic link) or a folder of another user is in its place. Nothing when it is missing or fine.
std::optional<std::string> folderProblem(const std::string& folder);

// Creates `folder` (and missing parents) 0700, or checks the one that is there (folderProblem);
// a looser mode is tightened to 0700. Throws ostra::ActionError naming the folder otherwise.
void prepareFolder(const std::string& folder);

// What reading a bridge file found.
struct FileRead {
  std::optional<std::string> content;  // a regular file of ours, at most the bound asked for
  bool tooLarge = false;               // a regular file of ours over the bound: not read
  bool gone = false;                   // nothing is at the path
};

// Reads `path` when it is a regular file of the current user (a final symbolic link is not
// followed) of at most `maxBytes`; a larger one is reported, never read whole. A missing file, a
// link, anything else or another user's file gives neither content nor tooLarge.
FileRead readOwnFile(const std::string& path, std::size_t maxBytes);

// Moves `path` into `folder` (prepared as above) under its own name, so that it is never read
// again; the place it went to, or nothing when it could not be moved.
std::optional<std::string> setAside(const std::string& path, const std::string& folder);

// Removes the entry `name` of `folder`, reached without following a link in place of the folder:
// 0, or the errno (ENOENT when it is not there). One atomic step: of two that remove one name,
// exactly one succeeds.
int removeEntry(const std::string& folder, const std::string& name);

// Removes the entries of `folder` that are not folders, belong to the current user and were last
// written before `cutoffSeconds` (seconds since 1970). Nothing when the folder is missing or not a
// folder of ours.
void removeOlderThan(const std::string& folder, double cutoffSeconds);

// Whether anything at all is at `path` (a symbolic link counts, and is not followed).
bool exists(const std::string& path);

}  // namespace zwil::BridgeFiles
