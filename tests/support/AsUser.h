#pragma once
// Runs a check in a child process without root's rights, so permission cases behave as they do
// for an ordinary user even when the tests run as root (root passes every access check).

#include <functional>
#include <string>

namespace testing_support {

// Forks; when running as root the child switches to the "nobody" user (or uid 65534) first.
// `body` returns an empty string on success or a failure description. Returns the child's
// result, or a description of how the child failed.
std::string runAsUnprivileged(const std::function<std::string()>& body);

// The uid the child runs as: getuid() when not root, else the unprivileged one.
unsigned unprivilegedUid();

// When root: gives `path` and everything under it to the unprivileged user, and lets that user
// pass through its parent folders. Does nothing otherwise.
void handOver(const std::string& path);

}  // namespace testing_support
