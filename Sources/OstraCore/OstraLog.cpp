#include "OstraCore/OstraLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/Folders.h"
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
  // On failure the open below fails too.
  platform::makeFolders(file.parent_path().string(), 0777, platform::FolderMode::lessUmask);
  // One write of the whole line to an O_APPEND descriptor: lines of separate writers land whole
  // in all but unusual cases (very long lines, network file systems).
  platform::Descriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (fd.open()) platform::writeAll(fd.get(), line);
}

}  // namespace ostra::OstraLog
