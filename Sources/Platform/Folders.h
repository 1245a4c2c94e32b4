#pragma once
// Creating folders with their missing parents (mkdir -p). Errors follow SystemError.h.
// Thread-safe; a folder another process creates meanwhile counts as made.

#include <sys/types.h>

#include <string>

namespace platform {

enum class FolderMode {
  lessUmask,  // as mkdir gives: `mode` without the umask's bits, for folders the user sees
  exact,      // exactly `mode`, whatever the umask, for private data folders
};

// Creates `path` and any missing parents, each new one with `mode`; folders that exist are left as
// they are. Returns 0, or the errno (ENOTDIR when a part exists but is not a folder).
int makeFolders(const std::string& path, mode_t mode, FolderMode how);

// makeFolders with an exact mode (default 0700); throws std::system_error "Could not create the
// folder PATH" on failure.
void createFolders(const std::string& path, mode_t mode = 0700);

}  // namespace platform
