#include "Platform/Process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

bool userRunsProgram(std::string_view name) {
  constexpr std::size_t kCommBytes = 15;  // TASK_COMM_LEN less the terminating NUL
  if (name.size() > kCommBytes) name = name.substr(0, kCommBytes);
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  const uid_t me = ::getuid();
  bool found = false;
  while (dirent* entry = ::readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const std::string folder = std::string("/proc/") + entry->d_name;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || st.st_uid != me) continue;
    // "PID (COMM) STATE ...": the name may itself hold ")" and spaces, so cut at the last ")".
    std::optional<std::string> stat = readWholeFile(folder + "/stat");
    if (!stat) continue;
    const auto open = stat->find('(');
    const auto close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open ||
        close + 2 >= stat->size())
      continue;
    const std::string_view comm(stat->data() + open + 1, close - open - 1);
    const char state = (*stat)[close + 2];
    if (comm == name && state != 'Z' && state != 'X') {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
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
