#include "OstraCore/OstraLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include "Platform/UserFolders.h"

namespace ostra::OstraLog {

namespace fs = std::filesystem;

namespace {

std::string utcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return {};
  return text;
}

}  // namespace

fs::path fileURL(std::string_view appID) {
  return fs::path(platform::stateHome()) / std::string(appID) / "app.log";
}

void write(std::string_view message, std::string_view appID) {
  const std::string line = utcTimestamp() + " " + std::string(message) + "\n";
  const fs::path file = fileURL(appID);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);  // on failure the open below fails too
  // One write of the whole line to an O_APPEND descriptor: lines of separate writers land whole
  // in all but unusual cases (very long lines, network file systems).
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

}  // namespace ostra::OstraLog
