#pragma once
// Facts about the running process and its replacement by a new program image.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path of the running executable (/proc/self/exe), or nothing when the kernel does not
// say.
std::optional<std::string> executablePath();

// The running program's name as the kernel keeps it (/proc/self/comm: the executable's file
// name cut to 15 bytes); empty when it cannot be read.
std::string processName();

// Whether process `pid` is alive (not a zombie), belongs to the current real user and runs under
// the name `name` (compared with the kernel's 15-byte form).
bool userProcessRuns(long pid, std::string_view name);

// Replaces the process with `path` run with `arguments` (the first is the program's own name),
// keeping the environment. Returns only when that fails, with false.
bool replaceProcess(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform
