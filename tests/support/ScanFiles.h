#pragma once
// Real files arranged as a saved scan: the entry the walk lists for a file on disk, and groups
// and scans built from such entries. Built into the suites that link the engine.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"

namespace testing_support {

// The entry the walk would list for the file at `path` (kind "other", local volume).
zwil::FileEntry entryFor(const std::filesystem::path& path);

// Writes `content` at `path` with a modification time of whole seconds (so that shifting it by
// whole seconds stays exact in a double of milliseconds) and returns its entry.
zwil::FileEntry makeFile(const std::filesystem::path& path, const std::string& content);

// Moves the file's modification time to the entry's plus `seconds`.
void shiftModified(const zwil::FileEntry& entry, double seconds);

// A group with an ordinary reason.
zwil::DupGroup group(int64_t id, zwil::FileEntry keeper, std::vector<zwil::FileEntry> others,
                     zwil::DupGroup::Kind kind = zwil::DupGroup::Kind::exact);
// A scan made now with a fresh id.
zwil::ScanResult scanOf(std::vector<zwil::DupGroup> groups, std::vector<std::string> roots = {});

}  // namespace testing_support
