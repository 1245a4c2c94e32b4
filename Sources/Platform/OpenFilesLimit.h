#pragma once
// The number of files the process may hold open at once (RLIMIT_NOFILE). Thread-safe: the system
// keeps it.

#include <cstddef>

namespace platform {

// Raises the soft limit towards the hard one, up to a few thousand more than a scan needs, as
// many long-running tools do at start; a limit already higher stays. Call once, first thing in
// main: children started later inherit it.
void raiseOpenFilesLimit();

// The soft limit in force now; a large number when there is none.
std::size_t openFilesLimit();

}  // namespace platform
