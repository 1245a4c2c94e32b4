/*
 * Turns a walk's counters and folder lists into a JSON object and reads them back. Writing and
 * reading spell the key names separately, so a key changed on one side alone would read back as 0
 * or empty instead of failing.
 */
#include "ZwilCore/Engine/WalkStats.h"

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// Lenient reads: a missing or null key is 0 or empty; a present key of the wrong type fails.
int64_t counter(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0;
  return requiredInt(j, key);
}

// All or nothing: one item that is not a string fails the whole list. Null is accepted only in
// place of the list, so ["/a", null] throws.
std::vector<std::string> list(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_array()) throw CodecError(std::string("not an array: ") + key);
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) throw CodecError(std::string("not a string in ") + key);
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

json encode(const WalkStats& s) {
  // A braced list made up only of pairs that start with a string becomes a JSON object, not an
  // array.
  return {{"files", s.files},
          {"skippedHidden", s.skippedHidden},
          {"skippedPackages", s.skippedPackages},
          {"skippedSymlinks", s.skippedSymlinks},
          {"skippedCloudOnly", s.skippedCloudOnly},
          {"skippedUnreadable", s.skippedUnreadable},
          {"hardlinks", s.hardlinks},
          {"skippedProjects", s.skippedProjects},
          {"skippedExcluded", s.skippedExcluded},
          {"unreadableFolders", s.unreadableFolders},
          {"projectFolders", s.projectFolders},
          {"missingRoots", s.missingRoots}};
}

WalkStats decodeWalkStats(const json& j) {
  // Must come first: find on a JSON value that is not an object finds nothing, so an array would
  // otherwise decode as a walk with zero counts.
  requireObject(j);
  WalkStats s;
  s.files = counter(j, "files");
  s.skippedHidden = counter(j, "skippedHidden");
  s.skippedPackages = counter(j, "skippedPackages");
  s.skippedSymlinks = counter(j, "skippedSymlinks");
  s.skippedCloudOnly = counter(j, "skippedCloudOnly");
  s.skippedUnreadable = counter(j, "skippedUnreadable");
  s.hardlinks = counter(j, "hardlinks");
  s.skippedProjects = counter(j, "skippedProjects");
  s.skippedExcluded = counter(j, "skippedExcluded");
  s.unreadableFolders = list(j, "unreadableFolders");
  s.projectFolders = list(j, "projectFolders");
  s.missingRoots = list(j, "missingRoots");
  return s;
}

}  // namespace zwil::codec
