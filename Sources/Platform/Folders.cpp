/*
 * Makes a folder by first making its parent, recursively, until an existing folder or the top of
 * the path is reached. createFolders turns the returned errno into an exception.
 */
#include "Platform/Folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "Platform/PathText.h"
#include "Platform/SystemError.h"

namespace platform {

int makeFolders(const std::string& path, mode_t mode, FolderMode how) {
  if (path.empty()) return 0;
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::string parent = parentFolder(path);
  // Ends the recursion: "/a/b" goes up to "/a" and stops before "/".
  if (parent != path && parent != "." && parent != "/") {
    if (const int error = makeFolders(parent, mode, how); error != 0) return error;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    // Saved at once, since the stat below may overwrite errno.
    const int error = errno;
    // Another process may have made it meanwhile.
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    return error;
  }
  // mkdir's mode passes through the umask; set exactly what was asked.
  if (how == FolderMode::exact) ::chmod(path.c_str(), mode);
  return 0;
}

void createFolders(const std::string& path, mode_t mode) {
  if (const int error = makeFolders(path, mode, FolderMode::exact); error != 0)
    throwSystemError(error, "Could not create the folder " + path);
}

}  // namespace platform
