#pragma once
// Runs a check in a forked child that has a mount namespace of its own, so it may mount over any
// folder (a tmpfs on /var, say) without touching the machine. Works as root and, where the kernel
// allows user namespaces, as an ordinary user (the child keeps its own uid and gid).

#include <functional>
#include <string>

namespace testing_support {

// "skip" when no namespace can be made here; else what `body` returned (see runInChild).
std::string runInMountNamespace(const std::function<std::string()>& body);

// Runs `body` in a child with its own mount namespace and an empty tmpfs mounted at `folder`;
// "skip" when no namespace or mount can be made here. Root keeps its own rights (a user namespace
// would not let it give files to another user, or become one); an ordinary user gets a user
// namespace of its own ids.
std::string runWithTmpfsAt(const std::string& folder, const std::function<std::string()>& body);

// Mounts an empty tmpfs at `folder` (inside such a namespace); false on failure.
bool mountEmptyFolder(const std::string& folder);

// Makes `folder` read-only by mounting it over itself (inside such a namespace); false on
// failure.
bool mountReadOnly(const std::string& folder);

}  // namespace testing_support
