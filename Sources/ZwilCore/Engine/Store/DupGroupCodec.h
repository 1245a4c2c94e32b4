#pragma once
// The stored form of a DupGroup (internal to the engine). Keys, all required: "id", "kind"
// ("exact", "similar"), "keeper" and "others" (FileEntryCodec's form), "reason". Adding a field
// touches this unit alone.

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Store/JsonReader.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"

namespace zwil {

struct DupGroup;

namespace codec {

nlohmann::json encode(const DupGroup& g);
DupGroup decodeDupGroup(const nlohmann::json& j);

// The text form: the same bytes as dump(encode(g)), and what decodeDupGroup(parse(text)) reads.
void writeDupGroup(JsonWriter& w, const DupGroup& g);
DupGroup readDupGroup(JsonReader& r);

}  // namespace codec
}  // namespace zwil
