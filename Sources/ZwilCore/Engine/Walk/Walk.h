#pragma once
// The folder walk with its mount table and its readers given (internal: tests hand in a fixture
// table, since no network file system can be mounted here, and pin the number of readers).
// Scanner::walk uses the process's own table and `defaultWalkReaders`. The duplicate finder takes
// the walk's files in their compact form, which Scanner::walk turns into entries.

#include <string>
#include <vector>

#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/Walk/WalkedFiles.h"

namespace platform {
class MountTable;
}

namespace zwil {

// Threads that read folders ahead of the walk: one fewer than the CPUs the process may use, up
// to a limit.
unsigned defaultWalkReaders();

// What Scanner::walk gives, with the files in their compact form.
struct WalkListing {
  WalkedFiles files;  // in walk order
  WalkStats stats;
  UncheckedFolders unchecked;
};

// `readers` threads read folders ahead of the walk; with none it reads every folder itself.
// The result does not depend on them.
WalkListing walkListingWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                                  const Stop& cancelled, const platform::MountTable& mounts,
                                  unsigned readers = defaultWalkReaders());
WalkResult walkWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                          const Stop& cancelled, const platform::MountTable& mounts,
                          unsigned readers = defaultWalkReaders());

// Scanner::walk with the files in their compact form.
WalkListing walkListing(const std::vector<std::string>& roots, const ScanOptions& options,
                        const Stop& cancelled = {});

}  // namespace zwil
