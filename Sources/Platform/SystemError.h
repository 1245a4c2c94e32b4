#pragma once
// One convention for system failures across the project:
// - a call that can fail for a system reason returns an `int`: 0 on success, else the errno of
//   the failing call (never -1, never a negated errno);
// - a call that opens something returns a Descriptor, which on failure is not open and holds the
//   errno in error();
// - a failure that stops an operation throws std::system_error (throwSystemError), whose what()
//   names the act and the path, then the system's reason.
// Thread-safe.

#include <string>

namespace platform {

// The system's text for an errno ("No such file or directory").
std::string systemReason(int error);

// Throws std::system_error for `error` with `what` ("Could not write /a/b") in front of the
// system's reason.
[[noreturn]] void throwSystemError(int error, const std::string& what);

}  // namespace platform
