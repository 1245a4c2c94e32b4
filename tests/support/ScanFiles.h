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

// Moves the file's modification time to the entry's plus `seconds`; its inode change time then
// differs from the entry's.
void shiftModified(const zwil::FileEntry& entry, double seconds);

// Rewrites the file in place with `content` and puts its modification time back, as an editor
// or `cp -p` may: only its inode change time still tells.
void rewriteKeepingTime(const std::string& path, const std::string& content);

// Saves `content` at `path` as an editor or a sync client does: a new file renamed over the old.
void replaceByRename(const std::string& path, const std::string& content);

// Records every file of `scan` again as the walk would list it now: for a change the scan must
// not count as one (the files handed to the user who cleans).
void rescan(zwil::ScanResult& scan);

// A group with an ordinary reason.
zwil::DupGroup group(int64_t id, zwil::FileEntry keeper, std::vector<zwil::FileEntry> others,
                     zwil::DupGroup::Kind kind = zwil::DupGroup::Kind::exact);
// A scan made now with a fresh id.
zwil::ScanResult scanOf(std::vector<zwil::DupGroup> groups, std::vector<std::string> roots = {});

}  // namespace testing_support
