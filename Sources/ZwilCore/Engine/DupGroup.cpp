#include "ZwilCore/Engine/DupGroup.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace zwil {

using nlohmann::json;

int64_t addBytes(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t DupGroup::reclaimBytes() const {
  int64_t total = 0;
  for (const auto& e : others) total = addBytes(total, e.size);
  return total;
}

std::optional<std::string> DupGroup::cloudWarning() const {
  if (keeper.cloudSync) return keeper.cloudSync;
  for (const auto& e : others)
    if (e.cloudSync) return e.cloudSync;
  return std::nullopt;
}

std::string_view rawValue(DupGroup::Kind kind) {
  return kind == DupGroup::Kind::similar ? "similar" : "exact";
}

std::optional<DupGroup::Kind> groupKindFromRaw(std::string_view raw) {
  if (raw == "exact") return DupGroup::Kind::exact;
  if (raw == "similar") return DupGroup::Kind::similar;
  return std::nullopt;
}

namespace codec {

json encode(const DupGroup& g) {
  json others = json::array();
  for (const auto& e : g.others) others.push_back(encode(e));
  return {{"id", g.id},
          {"kind", rawValue(g.kind)},
          {"keeper", encode(g.keeper)},
          {"others", std::move(others)},
          {"reason", g.reason}};
}

DupGroup decodeDupGroup(const json& j) {
  DupGroup g;
  g.id = requiredInt(j, "id");
  auto kind = groupKindFromRaw(requiredString(j, "kind"));
  if (!kind) throw CodecError("unknown group kind");
  g.kind = *kind;
  g.keeper = decodeFileEntry(required(j, "keeper"));
  const json& others = required(j, "others");
  if (!others.is_array()) throw CodecError("not an array: others");
  g.others.reserve(others.size());
  for (const auto& e : others) g.others.push_back(decodeFileEntry(e));
  g.reason = requiredString(j, "reason");
  return g;
}

}  // namespace codec
}  // namespace zwil
