/*
 * Converts between JSON and the basic values of stored records, with the same number rules on two
 * routes: json values already parsed in memory, and a JsonReader that is read as it goes. The
 * required and optional helpers work on the former, the opt functions and readStrings on the
 * latter. Bad input on the json route ends in CodecError; the reader route reports it through the
 * reader's fail().
 */
#include "ZwilCore/Engine/Store/CodecBasics.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace zwil::codec {

using nlohmann::json;

namespace {

// Whole floats within the range of the integer they are read as; one rule for both forms.
bool isWholeSigned(double d) { return std::trunc(d) == d && std::fabs(d) < 9.2e18; }
// The bound is 2^64, excluded because casting it to uint64_t would be undefined. NaN fails the
// first test and infinity the last.
bool isWholeUnsigned(double d) {
  return std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0;
}

}  // namespace

json encodeDate(Date d) {
  // 1500.0 is written as 1500, while 1500.25 stays a float. The 9.0e15 limit lies just under 2^53,
  // below which a double holds every whole number exactly.
  double ms = millisOf(d);
  // Whole milliseconds are written as integers: the same number, shorter text.
  if (std::isfinite(ms) && std::trunc(ms) == ms && std::fabs(ms) < 9.0e15)
    return json(static_cast<int64_t>(ms));
  return json(ms);
}

Date decodeDate(const json& j) {
  if (!j.is_number()) throw CodecError("a date must be a number");
  return dateFromMillis(j.get<double>());
}

void requireObject(const json& j) {
  if (!j.is_object()) throw CodecError("expected an object");
}

// A null value counts as missing. The result refers into the object, which must outlive it.
const json& required(const json& object, const char* key) {
  requireObject(object);
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) throw CodecError(std::string("missing key ") + key);
  return *it;
}

std::string requiredString(const json& object, const char* key) {
  const json& v = required(object, key);
  if (!v.is_string()) throw CodecError(std::string("not a string: ") + key);
  return v.get<std::string>();
}

int64_t requiredInt(const json& object, const char* key) {
  return intValue(required(object, key), key);
}

// Only an absent or null key gives nothing; a value of the wrong type still throws.
std::optional<int64_t> optionalInt(const json& object, const char* key) {
  requireObject(object);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return intValue(*it, key);
}

int64_t intValue(const json& v, const char* what) {
  // Must come before the is_number_integer test, which nlohmann also answers with true for
  // unsigned values.
  if (v.is_number_unsigned()) {
    // A count beyond the signed range would wrap round to a negative one.
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw CodecError(std::string("integer out of range: ") + what);
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  // 3.0 is read as 3; 3.5 falls through to the throw.
  if (v.is_number_float() && isWholeSigned(v.get<double>()))
    return static_cast<int64_t>(v.get<double>());
  throw CodecError(std::string("not an integer: ") + what);
}

uint64_t requiredUnsigned(const json& object, const char* key) {
  const json& v = required(object, key);
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  // A negative integer such as -1 matches no branch and throws.
  if (v.is_number_integer() && v.get<int64_t>() >= 0)
    return static_cast<uint64_t>(v.get<int64_t>());
  if (v.is_number_float() && isWholeUnsigned(v.get<double>()))
    return static_cast<uint64_t>(v.get<double>());
  throw CodecError(std::string("not an unsigned integer: ") + key);
}

bool requiredBool(const json& object, const char* key) {
  const json& v = required(object, key);
  if (!v.is_boolean()) throw CodecError(std::string("not a boolean: ") + key);
  return v.get<bool>();
}

std::string dump(const json& j) {
  try {
    // The strict handler throws on invalid UTF-8 instead of replacing or dropping bytes.
    return j.dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception& e) {
    throw CodecError(e.what());
  }
}

json parse(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // Library exceptions are turned into CodecError, so callers have one type to catch.
    throw CodecError(e.what());
  }
}

std::optional<std::string> optString(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  return r.string();
}

std::optional<int64_t> optInt(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  switch (n.kind) {
    case JsonNumber::Kind::integer: return n.i;
    case JsonNumber::Kind::unsigned_:
      // Compared as unsigned before the cast, so a value above the signed maximum fails rather
      // than turning negative.
      if (n.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        r.fail("integer out of range");
      return static_cast<int64_t>(n.u);
    case JsonNumber::Kind::floating:
      if (isWholeSigned(n.d)) return static_cast<int64_t>(n.d);
      r.fail("not an integer");
  }
  return std::nullopt;
}

std::optional<uint64_t> optUnsigned(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  if (n.kind == JsonNumber::Kind::unsigned_) return n.u;
  if (n.kind == JsonNumber::Kind::integer && n.i >= 0) return static_cast<uint64_t>(n.i);
  if (n.kind == JsonNumber::Kind::floating && isWholeUnsigned(n.d))
    return static_cast<uint64_t>(n.d);
  // Control must not come back from fail(), since no return follows it.
  r.fail("not an unsigned integer");
}

// Returns the bare number, not a Date as decodeDate does. Whole numbers beyond 2^53 may be rounded
// on the way to double.
std::optional<double> optDate(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  switch (n.kind) {
    case JsonNumber::Kind::integer: return static_cast<double>(n.i);
    case JsonNumber::Kind::unsigned_: return static_cast<double>(n.u);
    case JsonNumber::Kind::floating: return n.d;
  }
  return std::nullopt;
}

std::optional<bool> optBool(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  return r.boolean();
}

std::vector<std::string> readStrings(JsonReader& r) {
  std::vector<std::string> out;
  r.array([&] {
    // The opening quote is checked first, so a null or a number in the list fails the read.
    if (r.next() != '"') r.fail("not a string in a list");
    out.push_back(r.string());
  });
  return out;
}

// To be asked before narrowing to int32_t; both ends are included, so 2147483647 fits and
// 2147483648 does not.
bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace zwil::codec
