#pragma once
// The similar-image stage of a find: groups images that look alike without being identical.

#include <string>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Progress.h"

namespace zwil {

struct DupGroup;

namespace DuplicateFinder {

// Runs after the exact groups are formed. `files` in walk order; `keepFolders` already canonical.
// Returns the similar groups (id 0) in the order formed. Throws ZwilError("Scan cancelled.").
std::vector<DupGroup> similarStage(const std::vector<FileEntry>& files,
                                   const std::vector<DupGroup>& exactGroups,
                                   const std::vector<std::string>& keepFolders, int similarity,
                                   const Progress& progress, const Cancelled& cancelled);

}  // namespace DuplicateFinder
}  // namespace zwil
