#pragma once
// Facts about the running process and its replacement by a new program image.

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The path of the running executable (/proc/self/exe), or nothing when the kernel does not
// say.
std::optional<std::string> executablePath();

// Replaces the process with `path` run with `arguments` (the first is the program's own name),
// keeping the environment. Returns only when that fails, with false.
bool replaceProcess(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform
