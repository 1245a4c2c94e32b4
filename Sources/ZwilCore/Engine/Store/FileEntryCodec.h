#pragma once
// The stored form of a FileEntry (internal to the engine). Keys, all required but the last two:
// "path", "size", "inode", "device" (whole numbers, a float without fraction too), "created",
// "modified" (dates), "kind" ("image", "video", "audio", "other"), "localVolume"; "cloudSync",
// left out when absent; and "modified_ns" with "changed_ns" (exact times in nanoseconds, as a
// photo scan records its files), both or neither: scans saved before them have neither. Adding a
// field touches this unit alone.

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Store/JsonReader.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"

namespace zwil {

struct FileEntry;

namespace codec {

nlohmann::json encode(const FileEntry& e);
FileEntry decodeFileEntry(const nlohmann::json& j);

// The text form: the same bytes as dump(encode(e)), and what decodeFileEntry(parse(text)) reads.
void writeFileEntry(JsonWriter& w, const FileEntry& e);
FileEntry readFileEntry(JsonReader& r);

}  // namespace codec
}  // namespace zwil
