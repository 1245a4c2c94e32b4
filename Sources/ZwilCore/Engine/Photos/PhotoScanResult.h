#pragma once
// One saved photo scan: the groups found among the photos of one fetch. A plain value; stored as
// photo-scans/<id>.json (PhotoCodec.h, PhotoStore.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Photos/PhotoGroup.h"

namespace zwil {

struct PhotoScanResult {
  // The version of the grouping rules that scans made now carry; scans of older rules are not
  // shown as the latest.
  static constexpr int64_t currentRules = 2;

  std::string id;  // "photos-" + DuplicateFinder::newID()
  Date created = kDistantPast;
  std::string scope;     // words for the date range scanned
  int64_t scanned = 0;   // photos fetched
  std::vector<PhotoGroup> groups;
  std::optional<int64_t> rules;

  // Over all groups of both kinds; unknown sizes count 0; saturating.
  int64_t reclaimBytes() const;
  // The others over all groups.
  int64_t duplicateCount() const;

  bool operator==(const PhotoScanResult&) const = default;
};

}  // namespace zwil
