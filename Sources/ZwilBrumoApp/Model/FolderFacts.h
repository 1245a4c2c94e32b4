#pragma once
// What the model reads of files and folders: whether a path names a folder (a link to a folder
// counts as the folder), the nearest one that still exists, the user's home folder, and a stamp
// that tells a change. Thread-safe.

#include <optional>
#include <string>

namespace zwil::FolderFacts {

bool isFolder(const std::string& path);
// `path` when it names a folder, else the nearest folder above it that does ("/" at the last).
std::string nearestFolder(const std::string& path);
// $HOME, else the password database's entry.
std::string homeFolder();
// Device, inode, size and the modification and change times of `path`: a rewrite in place or by
// rename, or an entry added to or removed from a folder, changes it. None when it cannot be read.
std::optional<std::string> changeStamp(const std::string& path);

}  // namespace zwil::FolderFacts
