#pragma once
// Callbacks of long engine operations. Both are called only on the thread running the operation.

#include <functional>
#include <string>

namespace zwil {

// Receives short status texts; may be empty, and then no text is built.
using Progress = std::function<void(const std::string&)>;
// Polled between items; empty means nothing cancels.
using Cancelled = std::function<bool()>;

inline bool isCancelled(const Cancelled& cancelled) { return cancelled && cancelled(); }

}  // namespace zwil
