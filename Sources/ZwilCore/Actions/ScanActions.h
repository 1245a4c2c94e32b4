#pragma once
// get_scan and list_cleanups: the two read-only looks back at saved scans and cleanups.

#include <filesystem>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace ostra {
struct AgentAction;
}

namespace zwil {

struct ScanResult;

namespace ZwilActions {

// The whole listing of a scan before paging: header line, every group block, the skipped note.
std::string scanListing(const ScanResult& scan);

// One line per journal for the first 30, newest first as given, then one per damaged journal
// file for the first 30 (read, but damaged before its end: it cannot be undone, and saying so
// keeps its files from looking forgotten); "No cleanups yet." for none of either.
std::string cleanupsText(const std::vector<ZwilStore::JournalEntry>& journals,
                         const std::vector<std::filesystem::path>& damaged = {});

}  // namespace ZwilActions

ostra::AgentAction getScanAction(const ZwilStore& store);
ostra::AgentAction listCleanupsAction(const ZwilStore& store);

}  // namespace zwil
