#include "Platform/Process.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "Platform/AtomicFile.h"

namespace platform {

std::optional<std::string> executablePath() {
  char buffer[PATH_MAX + 1] = {};
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string processName() {
  std::optional<std::string> text = readWholeFile("/proc/self/comm");
  if (!text) return {};
  if (!text->empty() && text->back() == '\n') text->pop_back();
  return *text;
}

bool userProcessRuns(long pid, std::string_view name) {
  constexpr std::size_t kCommBytes = 15;  // TASK_COMM_LEN less the terminating NUL
  if (pid <= 0 || pid > INT_MAX) return false;
  if (name.size() > kCommBytes) name = name.substr(0, kCommBytes);
  const std::string folder = "/proc/" + std::to_string(pid);
  // Whose it is, from its real user id: the owner of its /proc folder is root for a process that
  // is not dumpable (one that changed its user, for one).
  const std::optional<std::string> status = readWholeFile(folder + "/status");
  const std::string uidKey = "\nUid:\t";
  const auto uidAt = status ? status->find(uidKey) : std::string::npos;
  if (uidAt == std::string::npos) return false;
  unsigned long uid = 0;
  const char* uidText = status->data() + uidAt + uidKey.size();
  if (std::from_chars(uidText, status->data() + status->size(), uid).ec != std::errc() ||
      uid != ::getuid())
    return false;
  // "PID (COMM) STATE ...": the name may itself hold ")" and spaces, so cut at the last ")".
  const std::optional<std::string> stat = readWholeFile(folder + "/stat");
  if (!stat) return false;
  const auto open = stat->find('(');
  const auto close = stat->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= stat->size())
    return false;
  const std::string_view comm(stat->data() + open + 1, close - open - 1);
  const char state = (*stat)[close + 2];
  return comm == name && state != 'Z' && state != 'X';
}

bool replaceProcess(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments;  // execv wants writable C strings
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (auto& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  return false;
}

}  // namespace platform
