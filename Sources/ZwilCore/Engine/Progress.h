#pragma once
// Callbacks of long engine operations. Both are called only on the thread running the operation.

#include <functional>
#include <string>

#include "Platform/Stop.h"

namespace zwil {

// Receives short status texts; may be empty, and then no text is built.
using Progress = std::function<void(const std::string&)>;
// Polled between items: the one stop of the kit and the engine.
using platform::Stop;
using platform::stopped;

}  // namespace zwil
