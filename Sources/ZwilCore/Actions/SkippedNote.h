#pragma once
// The note on what the walk skipped, shared by find_duplicates and get_scan. A pure function.

#include <string>

namespace zwil {

struct WalkStats;

namespace ZwilActions {

// "\nNote: " + what was skipped, parts joined by "; " + "."; empty when nothing counts.
std::string skippedNote(const WalkStats& stats);

}  // namespace ZwilActions
}  // namespace zwil
