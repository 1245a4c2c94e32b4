#pragma once
// Runs a check in a forked child, for cases that must change the process itself (drop rights,
// enter a mount namespace) without touching the test runner.

#include <functional>
#include <string>

namespace testing_support {

// Forks and runs `body` in the child. `body` returns an empty string on success or a failure
// description; an exception it throws becomes "exception: <what>". Returns the child's string, or
// a description of how starting or ending the child failed. A child still running after five
// minutes is ended.
std::string runInChild(const std::function<std::string()>& body);

}  // namespace testing_support
