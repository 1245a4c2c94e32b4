#include "Platform/Process.h"

#include <climits>

#include <unistd.h>

namespace platform {

std::optional<std::string> executablePath() {
  char buffer[PATH_MAX + 1] = {};
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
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
