#pragma once
// How many threads the engine's pools run at once. Thread-safe: no state.

namespace zwil {

// The CPUs in this process's affinity mask (what `taskset` or a container allows), at least 1.
unsigned usableCpus();

// How many threads the reading pools run at once (file digests, image prints): both are bound by
// the CPU once the disk keeps up, so one count serves both. The usable CPUs, at least 2 and at
// most 8.
unsigned workerCount();

}  // namespace zwil
