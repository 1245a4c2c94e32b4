#pragma once
// The texts that find_duplicates and get_scan share: the group blocks and the note on what the
// walk skipped. Pure functions of the records.

#include <cstdint>
#include <string>

namespace zwil {

struct ScanResult;
struct WalkStats;

namespace ZwilActions {

// The first `limit` groups in stored order, one block each, joined by line feeds (no line feed
// after the last). A block: the group line with the keeper (and a cloud warning), the reason, up
// to five "remove" lines and an "…and N more" line for the rest.
std::string groupLines(const ScanResult& scan, int64_t limit);

// "\nNote: " + what was skipped, parts joined by "; " + "."; empty when nothing counts.
std::string skippedNote(const WalkStats& stats);

}  // namespace ZwilActions
}  // namespace zwil
