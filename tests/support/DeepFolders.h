#pragma once
// Folders deeper than any path the system accepts whole (PATH_MAX), made and removed one name at
// a time through descriptors.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Makes `names` below `parent`, each inside the last, and returns the last one open (the caller
// closes it), or -1.
int makeFolderChain(const std::filesystem::path& parent, const std::vector<std::string>& names);

// Names of a chain of folders below `parent`, each a different letter repeated, whose last
// folder's path leaves `room` bytes for a name inside it: its path, a slash and `room` - 1 bytes
// make PATH_MAX - 1 bytes, whatever the length of `parent`'s path.
std::vector<std::string> chainLeaving(const std::filesystem::path& parent, std::size_t room);

// Writes `content` to `name` in the open folder `dir`; false on failure.
bool writeFileAt(int dir, const std::string& name, const std::string& content);

// Removes `name` in the open folder `dir` and everything below it, whatever the paths' length.
void removeBelow(int dir, const std::string& name);

}  // namespace testing_support
