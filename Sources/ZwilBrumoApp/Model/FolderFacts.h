#pragma once
// What the model reads of files and folders: whether a path names a folder (a link to a folder
// counts as the folder), the nearest one that still exists, a path with the home folder written
// "~", and a stamp that tells a change. Thread-safe.

#include <optional>
#include <string>

namespace zwil::FolderFacts {

bool isFolder(const std::string& path);
// `path` when it names a folder, else the nearest folder above it that does ("/" at the last).
std::string nearestFolder(const std::string& path);
// `path` with a leading home folder written "~", by the one rule the engine's texts follow too
// (platform::homeAsTilde): a folder beside home or a copy of it elsewhere keeps its own path.
std::string homeAsTilde(const std::string& path);
// Device, inode, size and the modification and change times of `path`: a rewrite in place or by
// rename, or an entry added to or removed from a folder, changes it. None when it cannot be read.
std::optional<std::string> changeStamp(const std::string& path);

}  // namespace zwil::FolderFacts
