#pragma once
// What the model reads of files and folders: whether a path names a folder (a link to a folder
// counts as the folder), the nearest one that still exists, and a stamp that tells a change.
// Each call reads the file system, so none runs on the GUI thread, and the views cannot include
// this header (their include root leaves it out). Thread-safe.

#include <optional>
#include <string>

namespace zwil::FolderFacts {

bool isFolder(const std::string& path);
// `path` when it names a folder, else the nearest folder above it that does ("/" at the last).
std::string nearestFolder(const std::string& path);
// Device, inode, size and the modification and change times of `path`: a rewrite in place or by
// rename, or an entry added to or removed from a folder, changes it. None when it cannot be read.
std::optional<std::string> changeStamp(const std::string& path);

}  // namespace zwil::FolderFacts
