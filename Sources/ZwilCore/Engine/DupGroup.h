#pragma once
// One group of duplicates within a scan: the file proposed to keep, the others (candidates for
// the Trash) and why that keeper. A plain value; also stored inside saved scans.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

struct DupGroup {
  enum class Kind { exact, similar };

  int64_t id = 0;  // 1...n in the order of ScanResult::groups
  Kind kind = Kind::exact;
  FileEntry keeper;
  std::vector<FileEntry> others;  // never empty in a group the finder builds
  std::string reason;             // "Kept: ..." (see KeeperChoice.h)

  // Sum of the others' sizes; the keeper is not counted.
  int64_t reclaimBytes() const;
  // The others of exact groups are selected for the Trash by default, those of similar groups
  // only on request.
  bool preselected() const { return kind == Kind::exact; }
  // The sync provider of the first file that has one, keeper first, then the others in order.
  std::optional<std::string> cloudWarning() const;

  bool operator==(const DupGroup&) const = default;
};

std::string_view rawValue(DupGroup::Kind kind);
std::optional<DupGroup::Kind> groupKindFromRaw(std::string_view raw);

// Byte totals saturate at the int64 limits instead of overflowing.
int64_t addBytes(int64_t a, int64_t b);

}  // namespace zwil
