#pragma once
// The folder walk with its mount table given (internal: tests hand in a fixture table, since no
// network file system can be mounted here). Scanner::walk uses the process's own table.

#include <string>
#include <vector>

#include "ZwilCore/Engine/Walk/ListingPrefetch.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace platform {
class MountTable;
}

namespace zwil {

// `readAhead` is pinned only by tests.
WalkResult walkWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                          const Cancelled& cancelled, const platform::MountTable& mounts,
                          ListingPrefetch::Start readAhead = ListingPrefetch::Start::whenSlow);

}  // namespace zwil
