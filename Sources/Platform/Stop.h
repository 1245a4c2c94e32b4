#pragma once
// The one stop of long work, shared by the agent kit, the engine and the application: asked
// between steps, true once the caller no longer waits for the answer. Called on the thread doing
// the work; an empty one never stops.

#include <functional>

namespace platform {

using Stop = std::function<bool()>;

inline bool stopped(const Stop& stop) { return stop && stop(); }

}  // namespace platform
