#pragma once
// Test file entries: a path, a size and a kind, everything else at its default.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ZwilCore/Engine/FileEntry.h"

namespace testing_support {

inline zwil::FileEntry fileEntry(std::string path, int64_t size,
                                 zwil::FileEntry::Kind kind = zwil::FileEntry::Kind::other,
                                 std::optional<std::string> cloud = std::nullopt) {
  zwil::FileEntry e;
  e.path = std::move(path);
  e.size = size;
  e.kind = kind;
  e.cloudSync = std::move(cloud);
  return e;
}

}  // namespace testing_support
