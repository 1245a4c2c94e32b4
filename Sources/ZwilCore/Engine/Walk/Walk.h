#pragma once
// The folder walk with its mount table and its readers given (internal: tests hand in a fixture
// table, since no network file system can be mounted here, and pin the number of readers).
// Scanner::walk uses the process's own table and `defaultWalkReaders`.

#include <string>
#include <vector>

#include "ZwilCore/Engine/Walk/Scanner.h"

namespace platform {
class MountTable;
}

namespace zwil {

// Threads that read folders ahead of the walk: one fewer than the CPUs the process may use, up
// to a limit.
unsigned defaultWalkReaders();

// `readers` threads read folders ahead of the walk; with none it reads every folder itself.
// The result does not depend on them.
WalkResult walkWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                          const Stop& cancelled, const platform::MountTable& mounts,
                          unsigned readers = defaultWalkReaders());

}  // namespace zwil
