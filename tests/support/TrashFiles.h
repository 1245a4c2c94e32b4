#pragma once
// The home Trash as the tests look into it: its items, the originals their .trashinfo files
// name, and a file manager's "Restore". Built into the suites that link the platform library.

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

// The files folder of the home Trash.
std::filesystem::path trashFiles();

// What a file manager's "Empty Trash" does to the home Trash: deletes what files/ and info/ hold,
// keeping the folders.
void emptyTrash();

// Whether anything is at `path`, a dangling link too.
bool there(const std::filesystem::path& path);

// The original path of each item in a trash folder, from its .trashinfo (Path= decoded and,
// when relative, joined to `top`), keyed by the item's path in files/.
std::map<std::string, std::string> trashInfoPaths(const std::filesystem::path& trash,
                                                  const std::string& top = "");

// Puts back every file of the home trash whose .trashinfo names a free original path; returns
// how many came back. What a file manager's "Restore" does.
int restoreFromTrashInfo();

}  // namespace testing_support
