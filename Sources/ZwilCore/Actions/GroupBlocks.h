#pragma once
// The group blocks that find_duplicates and get_scan list. Pure functions of the records.

#include <cstdint>
#include <string>

namespace zwil {

struct ScanResult;

namespace ZwilActions {

// The first `limit` groups in stored order, one block each, joined by line feeds (no line feed
// after the last). A block: the group line with the keeper (and a cloud warning), the reason, up
// to five "remove" lines and an "…and N more" line for the rest.
std::string groupBlocks(const ScanResult& scan, int64_t limit);

}  // namespace ZwilActions
}  // namespace zwil
