/*
 * Converts a DupGroup to and from stored JSON, either through a document (encode, decodeDupGroup)
 * or directly as text (writeDupGroup, readDupGroup). The keeper and the other files pass through
 * the FileEntry functions of the same form. The text writer puts its keys in sorted order by hand,
 * since the document sorts its own and both must give the same bytes. Both readers accept the keys
 * in any order and fail on a missing or null one.
 */
#include "ZwilCore/Engine/Store/DupGroupCodec.h"

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/FileEntryCodec.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys, in the sorted order the text form writes them.
constexpr char kId[] = "id";
constexpr char kKeeper[] = "keeper";
constexpr char kKind[] = "kind";
constexpr char kOthers[] = "others";
constexpr char kReason[] = "reason";

}  // namespace

json encode(const DupGroup& g) {
  json others = json::array();
  for (const auto& e : g.others) others.push_back(encode(e));
  return {{kId, g.id},
          {kKind, rawValue(g.kind)},
          {kKeeper, encode(g.keeper)},
          {kOthers, std::move(others)},
          {kReason, g.reason}};
}

DupGroup decodeDupGroup(const json& j) {
  DupGroup g;
  g.id = requiredInt(j, kId);
  auto kind = groupKindFromRaw(requiredString(j, kKind));
  if (!kind) throw CodecError("unknown group kind");
  g.kind = *kind;
  g.keeper = decodeFileEntry(required(j, kKeeper));
  const json& others = required(j, kOthers);
  if (!others.is_array()) throw CodecError("not an array: others");
  g.others.reserve(others.size());
  for (const auto& e : others) g.others.push_back(decodeFileEntry(e));
  g.reason = requiredString(j, kReason);
  return g;
}

void writeDupGroup(JsonWriter& w, const DupGroup& g) {
  w.raw("{");
  w.key(kId, true);
  w.integer(g.id);
  w.key(kKeeper);
  writeFileEntry(w, g.keeper);
  w.key(kKind);
  w.string(rawValue(g.kind));
  w.key(kOthers);
  w.array(g.others, writeFileEntry);
  w.key(kReason);
  w.string(g.reason);
  w.raw("}");
}

DupGroup readDupGroup(JsonReader& r) {
  std::optional<int64_t> id;
  std::optional<std::string> kind, reason;
  std::optional<FileEntry> keeper;
  std::optional<std::vector<FileEntry>> others;
  r.object([&](const std::string& k) {
    if (k == kId) {
      id = optInt(r);
    } else if (k == kKind) {
      kind = optString(r);
    } else if (k == kKeeper) {
      if (r.isNull()) keeper.reset();
      else keeper = readFileEntry(r);
    } else if (k == kOthers) {
      if (r.isNull()) {
        others.reset();
        return;
      }
      // Starts a fresh list, so a repeated key replaces the earlier entries instead of adding to
      // them.
      others.emplace();
      r.array([&] { others->push_back(readFileEntry(r)); });
    } else if (k == kReason) {
      reason = optString(r);
    } else {
      // The value of an unknown key still has to be consumed before the next key can be read.
      r.skip();
    }
  });
  // Checked only after the whole object is read, because the keys may come in any order.
  DupGroup g;
  g.id = need(id, r, "missing key id");
  auto k = groupKindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown group kind");
  g.kind = *k;
  // Tested by hand rather than with need(), which returns a const reference: moving from that
  // would copy the entry.
  if (!keeper) r.fail("missing key keeper");
  g.keeper = std::move(*keeper);
  if (!others) r.fail("missing key others");
  g.others = std::move(*others);
  if (!reason) r.fail("missing key reason");
  g.reason = std::move(*reason);
  return g;
}

}  // namespace zwil::codec
