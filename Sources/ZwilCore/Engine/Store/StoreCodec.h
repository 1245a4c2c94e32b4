#pragma once
// The data folder's JSON codec (internal to the engine): compact UTF-8, dates as milliseconds
// since 1970, absent optionals left out, unknown keys ignored. Decoding a record throws
// CodecError when a required key is missing or a value has the wrong type; callers skip the file.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Store/CodecError.h"

namespace zwil {

struct FileEntry;
struct WalkStats;

namespace codec {

nlohmann::json encodeDate(Date d);
Date decodeDate(const nlohmann::json& j);

// Typed reads of a required member; throw CodecError.
const nlohmann::json& required(const nlohmann::json& object, const char* key);
std::string requiredString(const nlohmann::json& object, const char* key);
int64_t requiredInt(const nlohmann::json& object, const char* key);
bool requiredBool(const nlohmann::json& object, const char* key);
void requireObject(const nlohmann::json& j);

// Compact text with non-ASCII written as it is; throws CodecError for text that is not UTF-8.
std::string dump(const nlohmann::json& j);
// Parses text; throws CodecError.
nlohmann::json parse(const std::string& text);

nlohmann::json encode(const FileEntry& e);
FileEntry decodeFileEntry(const nlohmann::json& j);
nlohmann::json encode(const WalkStats& s);
WalkStats decodeWalkStats(const nlohmann::json& j);

}  // namespace codec
}  // namespace zwil

// Groups and scan results: every key required ("reason" too); inside, the FileEntry and
// WalkStats rules apply.
namespace zwil {
struct DupGroup;
struct ScanResult;
namespace codec {
nlohmann::json encode(const DupGroup& g);
DupGroup decodeDupGroup(const nlohmann::json& j);
nlohmann::json encode(const ScanResult& r);
ScanResult decodeScanResult(const nlohmann::json& j);
}  // namespace codec
}  // namespace zwil

// Cleanup journals: every key written and required.
#include "ZwilCore/Engine/Store/ZwilStore.h"
namespace zwil::codec {
nlohmann::json encode(const ZwilStore::Move& m);
ZwilStore::Move decodeMove(const nlohmann::json& j);
nlohmann::json encode(const ZwilStore::Journal& j);
ZwilStore::Journal decodeJournal(const nlohmann::json& j);
}  // namespace zwil::codec

// The top-level "created" date of a stored record, read without decoding the rest: listings that
// want only the newest record decode just that one. `found` with a date; `invalid` when the
// text cannot decode as a record with a date (not an object, "created" not a number, bad JSON
// before it); `incomplete` when the text ends before "created" (a prefix of a longer file).
#include <string_view>
namespace zwil::codec {
struct CreatedPeek {
  enum class Outcome { found, invalid, incomplete };
  Outcome outcome = Outcome::invalid;
  Date created = kDistantPast;
};
CreatedPeek peekCreated(std::string_view text, bool wholeText);
}  // namespace zwil::codec

// The compact text of a scan, exactly dump(encode(r)) but written directly (large scans save
// several times faster). Throws CodecError for text that is not UTF-8.
namespace zwil::codec {
std::string scanText(const ScanResult& r);
}  // namespace zwil::codec

// A scan read straight from its text: the result of decodeScanResult(parse(text)) without the
// document in between (a fraction of the time and memory). Throws CodecError.
namespace zwil::codec {
ScanResult readScanText(std::string_view text);
// The same for a journal: decodeJournal(parse(text)).
ZwilStore::Journal readJournalText(std::string_view text);
}  // namespace zwil::codec
