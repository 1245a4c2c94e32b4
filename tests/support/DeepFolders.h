#pragma once
// Folders deeper than any path the system accepts whole (PATH_MAX), made and removed one name at
// a time through descriptors.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Makes `names` below `parent`, each inside the last, and returns the last one open (the caller
// closes it), or -1.
int makeFolderChain(const std::filesystem::path& parent, const std::vector<std::string>& names);

// Writes `content` to `name` in the open folder `dir`; false on failure.
bool writeFileAt(int dir, const std::string& name, const std::string& content);

// Removes `name` in the open folder `dir` and everything below it, whatever the paths' length.
void removeBelow(int dir, const std::string& name);

}  // namespace testing_support
