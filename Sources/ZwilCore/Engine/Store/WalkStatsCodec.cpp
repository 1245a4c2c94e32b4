#include "ZwilCore/Engine/Store/WalkStatsCodec.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys, one table for both forms.
struct Counter {
  const char* key;
  int64_t WalkStats::*member;
};
constexpr Counter kCounters[] = {{"files", &WalkStats::files},
                                 {"skippedHidden", &WalkStats::skippedHidden},
                                 {"skippedPackages", &WalkStats::skippedPackages},
                                 {"skippedSymlinks", &WalkStats::skippedSymlinks},
                                 {"skippedCloudOnly", &WalkStats::skippedCloudOnly},
                                 {"skippedUnreadable", &WalkStats::skippedUnreadable},
                                 {"hardlinks", &WalkStats::hardlinks},
                                 {"skippedProjects", &WalkStats::skippedProjects},
                                 {"skippedExcluded", &WalkStats::skippedExcluded}};

struct List {
  const char* key;
  std::vector<std::string> WalkStats::*member;
};
constexpr List kLists[] = {{"unreadableFolders", &WalkStats::unreadableFolders},
                           {"projectFolders", &WalkStats::projectFolders},
                           {"missingRoots", &WalkStats::missingRoots}};

int64_t counter(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0;
  return requiredInt(j, key);
}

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
  json j = json::object();
  for (const auto& c : kCounters) j[c.key] = s.*c.member;
  for (const auto& l : kLists) j[l.key] = s.*l.member;
  return j;
}

WalkStats decodeWalkStats(const json& j) {
  requireObject(j);
  WalkStats s;
  for (const auto& c : kCounters) s.*c.member = counter(j, c.key);
  for (const auto& l : kLists) s.*l.member = list(j, l.key);
  return s;
}

// The statistics are small: the document form keeps the writing in one place.
void writeWalkStats(JsonWriter& w, const WalkStats& s) { w.raw(dump(encode(s))); }

WalkStats readWalkStats(JsonReader& r) {
  WalkStats s;
  r.object([&](const std::string& k) {
    for (const auto& c : kCounters)
      if (k == c.key) {
        s.*c.member = optInt(r).value_or(0);
        return;
      }
    for (const auto& l : kLists)
      if (k == l.key) {
        if (r.isNull()) (s.*l.member).clear();
        else s.*l.member = readStrings(r);
        return;
      }
    r.skip();
  });
  return s;
}

}  // namespace zwil::codec
