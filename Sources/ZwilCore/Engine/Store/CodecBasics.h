#pragma once
// The rules every stored record follows (internal to the engine): compact UTF-8, dates as
// milliseconds since 1970, absent optionals left out, unknown keys ignored, a null value read as
// a missing one. Each record's codec unit (FileEntryCodec, WalkStatsCodec, DupGroupCodec,
// ScanCodec, JournalCodec) has two forms over these rules: the document (nlohmann's json) and the
// text, written by JsonWriter and read by JsonReader without a document in between (several
// times faster for large scans). Reads throw CodecError when a required key is missing or a value
// has the wrong type; callers skip the file. Thread-safe: pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Store/CodecError.h"
#include "ZwilCore/Engine/Store/JsonReader.h"

namespace zwil::codec {

// Document form.

nlohmann::json encodeDate(Date d);
Date decodeDate(const nlohmann::json& j);

// Typed reads of a required member. Numbers are read by value, not spelling: a float with no
// fraction is the integer it names.
const nlohmann::json& required(const nlohmann::json& object, const char* key);
std::string requiredString(const nlohmann::json& object, const char* key);
int64_t requiredInt(const nlohmann::json& object, const char* key);
// Integers from 0 only.
uint64_t requiredUnsigned(const nlohmann::json& object, const char* key);
// The same read of a member that may be missing or null: absent then.
std::optional<int64_t> optionalInt(const nlohmann::json& object, const char* key);
bool requiredBool(const nlohmann::json& object, const char* key);
// The integer `v` names; `what` names it in the error.
int64_t intValue(const nlohmann::json& v, const char* what);
void requireObject(const nlohmann::json& j);

// Compact text with non-ASCII written as it is; throws CodecError for text that is not UTF-8.
std::string dump(const nlohmann::json& j);
// Parses text; throws CodecError.
nlohmann::json parse(const std::string& text);

// Text form: typed reads of the value that comes next, absent for a null.

std::optional<std::string> optString(JsonReader& r);
// Whole numbers only; a float with no fraction is read as the integer it names.
std::optional<int64_t> optInt(JsonReader& r);
// Integers from 0 only; a float with no fraction is read as the integer it names.
std::optional<uint64_t> optUnsigned(JsonReader& r);
// Milliseconds since 1970.
std::optional<double> optDate(JsonReader& r);
std::optional<bool> optBool(JsonReader& r);
// A list of strings (not null).
std::vector<std::string> readStrings(JsonReader& r);

// The value, or a CodecError naming what is missing.
template <typename T>
const T& need(const std::optional<T>& v, JsonReader& r, const char* what) {
  if (!v) r.fail(what);
  return *v;
}

// True when a stored device number fits the 32 bits FileEntry keeps.
bool fitsInt32(int64_t v);

}  // namespace zwil::codec
