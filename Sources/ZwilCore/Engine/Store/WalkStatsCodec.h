#pragma once
// The stored form of WalkStats (internal to the engine): each counter and list under its member's
// name, read leniently: a missing or null key is 0 or empty, a present one of the wrong type fails.
// The folders not checked are stored twice: under "uncheckedFolders", each {"path", "reason"}
// ("unreadable", "removed" or "undecodable"; any other reads as "unreadable"), and under
// "unreadableFolders" as the tool's lines, all a scan held before reasons were kept, which are
// read back when the first key is missing. Adding a field touches this unit alone.

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Store/JsonReader.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"

namespace zwil {

struct WalkStats;

namespace codec {

nlohmann::json encode(const WalkStats& s);
WalkStats decodeWalkStats(const nlohmann::json& j);

// The text form: the same bytes as dump(encode(s)), and what decodeWalkStats(parse(text)) reads.
void writeWalkStats(JsonWriter& w, const WalkStats& s);
WalkStats readWalkStats(JsonReader& r);

}  // namespace codec
}  // namespace zwil
