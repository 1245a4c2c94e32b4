#pragma once
// Starts a program that outlives its starter: its own session (setsid), standard streams on
// /dev/null, no other inherited descriptor, so a tool that serves a client over pipes never keeps
// those pipes open through it. Whether the program image could be executed is reported back
// through a close-on-exec pipe, so the caller knows at once. Thread-safe.

#include <map>
#include <string>
#include <vector>

namespace platform {

// Runs `path` with `arguments` (the first is the program's own name) in the caller's
// environment with `setEnv` added or replaced. Returns 0 once the program is executing, or the
// errno of the failed exec (ENOENT for a missing program, EACCES for one that may not be run).
// Throws std::system_error when no process can be made at all.
int launchDetached(const std::string& path, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& setEnv = {});

}  // namespace platform
