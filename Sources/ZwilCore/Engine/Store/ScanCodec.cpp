/*
 * Turns a scan into its stored JSON and back by two routes that must agree: through a json
 * document, and directly between text and records. Both share the key constants and leave groups
 * and walk statistics to their own codecs. A new field therefore has to go into encode,
 * decodeScanResult, writeScan and readScanRecord alike.
 */
#include "ZwilCore/Engine/Store/ScanCodec.h"

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/DupGroupCodec.h"
#include "ZwilCore/Engine/Store/JsonReader.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"
#include "ZwilCore/Engine/Store/WalkStatsCodec.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys, in the sorted order the text form writes them.
constexpr char kCreated[] = "created";
constexpr char kGroups[] = "groups";
constexpr char kId[] = "id";
constexpr char kRoots[] = "roots";
constexpr char kStats[] = "stats";

}  // namespace

json encode(const ScanResult& r) {
  json groups = json::array();
  for (const auto& g : r.groups) groups.push_back(encode(g));
  // The order here does not matter, since a json object keeps its keys sorted; writeScan has to
  // keep that order by hand.
  return {{kId, r.id},
          {kCreated, encodeDate(r.created)},
          {kRoots, r.roots},
          {kGroups, std::move(groups)},
          {kStats, encode(r.stats)}};
}

ScanResult decodeScanResult(const json& j) {
  ScanResult r;
  r.id = requiredString(j, kId);
  r.created = decodeDate(required(j, kCreated));
  const json& roots = required(j, kRoots);
  // Iterating a json string yields the string itself once, so without this check a bare string
  // would pass as a list of one root.
  if (!roots.is_array()) throw CodecError("not an array: roots");
  for (const auto& root : roots) {
    if (!root.is_string()) throw CodecError("not a string in roots");
    r.roots.push_back(root.get<std::string>());
  }
  const json& groups = required(j, kGroups);
  if (!groups.is_array()) throw CodecError("not an array: groups");
  r.groups.reserve(groups.size());
  for (const auto& g : groups) r.groups.push_back(decodeDupGroup(g));
  r.stats = decodeWalkStats(required(j, kStats));
  return r;
}

namespace {

// The calls must stay in sorted key order, and only the first key omits its comma.
void writeScan(JsonWriter& w, const ScanResult& r) {
  w.raw("{");
  w.key(kCreated, true);
  w.date(r.created);
  w.key(kGroups);
  w.array(r.groups, writeDupGroup);
  w.key(kId);
  w.string(r.id);
  w.key(kRoots);
  w.strings(r.roots);
  w.key(kStats);
  writeWalkStats(w, r.stats);
  w.raw("}");
}

}  // namespace

std::string scanRecord(const ScanResult& r) {
  JsonWriter w;
  // Only a guess at the size: 10 groups reserve 7512 bytes, and a longer text just reallocates.
  w.out.reserve(512 + r.groups.size() * 700);
  writeScan(w, r);
  // out is a member, so without the move it would be copied.
  return std::move(w.out);
}

// If a later string is not UTF-8, sink may already have received earlier stretches, so a throw can
// leave a partial text behind.
void writeScanRecord(const ScanResult& r, const std::function<void(std::string_view)>& sink) {
  JsonWriter w;
  w.sink = sink;
  // A drain comes at the start of a value: one stretch plus one entry, rarely more.
  w.out.reserve(JsonWriter::kDrainBytes + 16 * 1024);
  writeScan(w, r);
  // Hands over the last stretch; a small scan reaches sink only here.
  w.finish();
}

// A scan of many files is mostly FileEntry objects; building the document first cost six times
// the time and three times the memory of the records themselves.
ScanResult readScanRecord(std::string_view text) {
  JsonReader r(text);
  std::optional<std::string> id;
  std::optional<double> created;
  std::optional<std::vector<std::string>> roots;
  std::optional<std::vector<DupGroup>> groups;
  std::optional<WalkStats> stats;
  r.object([&](const std::string& k) {
    if (k == kId) {
      id = optString(r);
    } else if (k == kCreated) {
      created = optDate(r);
    } else if (k == kRoots) {
      // A null counts as a missing key, even after an earlier valid value.
      if (r.isNull()) roots.reset();
      else roots = readStrings(r);
    } else if (k == kGroups) {
      if (r.isNull()) {
        groups.reset();
        return;
      }
      // Starts a fresh list, so a repeated key replaces the earlier groups instead of adding to
      // them.
      groups.emplace();
      r.array([&] { groups->push_back(readDupGroup(r)); });
    } else if (k == kStats) {
      if (r.isNull()) stats.reset();
      else stats = readWalkStats(r);
    } else {
      // Unknown keys are ignored, but their value must still be consumed to reach the next comma.
      r.skip();
    }
  });
  r.finish();
  ScanResult result;
  // Keys may come in any order, so absence is known only once the object has closed.
  if (!id) r.fail("missing key id");
  result.id = std::move(*id);
  result.created = dateFromMillis(need(created, r, "missing key created"));
  if (!roots) r.fail("missing key roots");
  result.roots = std::move(*roots);
  if (!groups) r.fail("missing key groups");
  result.groups = std::move(*groups);
  if (!stats) r.fail("missing key stats");
  result.stats = std::move(*stats);
  return result;
}

}  // namespace zwil::codec
