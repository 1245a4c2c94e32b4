#include "ZwilCore/Actions/Bridge/BridgeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "OstraCore/AgentAction.h"
#include "Platform/AtomicFile.h"

namespace zwil::BridgeFiles {

void prepareFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    try {
      platform::createFolders(folder, 0700);
    } catch (const std::system_error& e) {
      throw ostra::ActionError(e.what());
    }
    if (::lstat(folder.c_str(), &st) != 0)
      throw ostra::ActionError("Could not create the folder " + folder);
  }
  if (!S_ISDIR(st.st_mode))
    throw ostra::ActionError("The bridge folder " + folder +
                             " is not a folder (a file or a link is in its place). Remove it, then try again.");
  if (st.st_uid != ::getuid())
    throw ostra::ActionError("The bridge folder " + folder +
                             " belongs to another user. Remove it, then try again.");
  if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    throw ostra::ActionError("Could not make the bridge folder " + folder + " private.");
}

std::optional<std::string> readOwnFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> content;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
    // Read through the descriptor just checked, so a file swapped in meanwhile is never read.
    content.emplace();
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        content.reset();
        break;
      }
      if (n == 0) break;
      content->append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return content;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace zwil::BridgeFiles
