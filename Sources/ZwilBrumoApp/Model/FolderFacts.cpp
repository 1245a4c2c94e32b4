/*
 * Answers questions about paths from the file system afresh on each call, keeping nothing in
 * between.
 */
#include "ZwilBrumoApp/Model/FolderFacts.h"

#include <sys/stat.h>

#include "Platform/FileFacts.h"
#include "Platform/PathText.h"

namespace zwil::FolderFacts {

bool isFolder(const std::string& path) {
  platform::FileFacts facts;
  return platform::fileFacts(path, facts, /*followLinks=*/true) == 0 &&
         facts.type == platform::FileType::directory;
}

std::string nearestFolder(const std::string& path) {
  std::string folder = path;
  // With only /a left of /a/b/c, this climbs past /a/b and stops at /a; a parent equal to its
  // child ends the climb even if the check still fails.
  for (std::string up = platform::parentFolder(folder); !isFolder(folder) && up != folder;
       up = platform::parentFolder(folder))
    folder = up;
  return folder;
}

std::optional<std::string> changeStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // The separators keep neighbouring numbers apart, so 1 and 23 never read as 12 and 3.
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}

}  // namespace zwil::FolderFacts
