#include "ZwilCore/Engine/ScanResult.h"

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace zwil {

using nlohmann::json;

int64_t ScanResult::reclaimBytes() const {
  int64_t total = 0;
  for (const auto& g : groups) total = addBytes(total, g.reclaimBytes());
  return total;
}

int64_t ScanResult::duplicateFiles() const {
  int64_t count = 0;
  for (const auto& g : groups) count += static_cast<int64_t>(g.others.size());
  return count;
}

int64_t ScanResult::exactBytes() const {
  int64_t total = 0;
  for (const auto& g : groups)
    if (g.kind == DupGroup::Kind::exact) total = addBytes(total, g.reclaimBytes());
  return total;
}

std::map<FileEntry::Kind, int64_t> ScanResult::bytesByKind() const {
  std::map<FileEntry::Kind, int64_t> out;
  for (const auto& g : groups)
    for (const auto& e : g.others) {
      int64_t& slot = out[e.kind];
      slot = addBytes(slot, e.size);
    }
  return out;
}

namespace codec {

json encode(const ScanResult& r) {
  json groups = json::array();
  for (const auto& g : r.groups) groups.push_back(encode(g));
  return {{"id", r.id},
          {"created", encodeDate(r.created)},
          {"roots", r.roots},
          {"groups", std::move(groups)},
          {"stats", encode(r.stats)}};
}

ScanResult decodeScanResult(const json& j) {
  ScanResult r;
  r.id = requiredString(j, "id");
  r.created = decodeDate(required(j, "created"));
  const json& roots = required(j, "roots");
  if (!roots.is_array()) throw CodecError("not an array: roots");
  for (const auto& root : roots) {
    if (!root.is_string()) throw CodecError("not a string in roots");
    r.roots.push_back(root.get<std::string>());
  }
  const json& groups = required(j, "groups");
  if (!groups.is_array()) throw CodecError("not an array: groups");
  r.groups.reserve(groups.size());
  for (const auto& g : groups) r.groups.push_back(decodeDupGroup(g));
  r.stats = decodeWalkStats(required(j, "stats"));
  return r;
}

}  // namespace codec
}  // namespace zwil
