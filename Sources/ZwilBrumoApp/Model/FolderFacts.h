#pragma once
// What the window shows of folders, from the file system: whether a path names a folder (a link
// to a folder counts as the folder) and the user's home folder. Thread-safe.

#include <string>

namespace zwil::FolderFacts {

bool isFolder(const std::string& path);
// $HOME, else the password database's entry.
std::string homeFolder();

}  // namespace zwil::FolderFacts
