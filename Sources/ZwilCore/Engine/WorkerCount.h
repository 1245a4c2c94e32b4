#pragma once
// How many threads the engine's reading pools run at once (file digests, image prints): both are
// bound by the CPU once the disk keeps up, so one count serves both. Thread-safe: no state.

namespace zwil {

// The CPUs this process may run on, at least 2 and at most 8.
unsigned workerCount();

}  // namespace zwil
