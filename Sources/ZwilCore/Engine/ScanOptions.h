#pragma once
// What one walk lists. In memory only.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

struct ScanOptions {
  int64_t minSize = 1;  // values below 1 act as 1
  std::optional<std::set<FileEntry::Kind>> kinds;  // absent lists every kind; empty lists none
  bool includeHidden = false;
  bool includeProjects = false;
  std::vector<std::string> exclude;  // folders whose contents are not walked

  bool operator==(const ScanOptions&) const = default;
};

}  // namespace zwil
