#pragma once
// The stored form of a ScanResult (internal to the engine): the record of scans/<id>.json. Keys,
// all required: "id", "created" (a date), "roots", "groups" (DupGroupCodec's form), "stats"
// (WalkStatsCodec's form). Adding a field touches this unit alone.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zwil {

struct ScanResult;

namespace codec {

nlohmann::json encode(const ScanResult& r);
ScanResult decodeScanResult(const nlohmann::json& j);

// The stored text, exactly dump(encode(r)) but written directly (large scans save several times
// faster). Throws CodecError for text that is not UTF-8.
std::string scanRecord(const ScanResult& r);

// The same text handed to `sink` in stretches of about JsonWriter::kDrainBytes as it is written,
// so saving a scan of many files never holds its whole text. Throws CodecError as scanRecord,
// and whatever `sink` throws.
void writeScanRecord(const ScanResult& r, const std::function<void(std::string_view)>& sink);

// The scan read straight from its stored text: the result of decodeScanResult(parse(text))
// without the document in between (a fraction of the time and memory). The same texts are
// accepted, with one exception kept on purpose: a key given twice in one object is taken
// last-wins only when every occurrence is itself valid. Throws CodecError.
ScanResult readScanRecord(std::string_view text);

}  // namespace codec
}  // namespace zwil
