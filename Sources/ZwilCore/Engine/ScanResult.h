#pragma once
// One whole scan: its groups (exact first) and what the walk counted. A plain value; the store
// saves it as scans/<id>.json. The byte totals are derived on each call, never stored.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil {

struct ScanResult {
  std::string id;  // DuplicateFinder::newID; also the store's file name
  Date created = kDistantPast;
  std::vector<std::string> roots;  // as the caller gave them, in order
  std::vector<DupGroup> groups;
  WalkStats stats;

  // Sum of DupGroup::reclaimBytes over all groups, exact and similar.
  int64_t reclaimBytes() const;
  // Number of others over all groups.
  int64_t duplicateFiles() const;
  // reclaimBytes of the exact groups only.
  int64_t exactBytes() const;
  // The others' sizes under each file's own kind; kinds that occur in no others are absent.
  std::map<FileEntry::Kind, int64_t> bytesByKind() const;

  bool operator==(const ScanResult&) const = default;
};

}  // namespace zwil
