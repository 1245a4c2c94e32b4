/*
 * Converts dates to and from JSON numbers, fetches typed members out of JSON objects, and wraps
 * nlohmann's writing and parsing of text. The typed getters all go through required, so a value
 * that is no object, an absent key and a null one fail alike before any type check. The library's
 * own exceptions in dump and parse are turned into CodecError, the type the checks here throw too.
 */
#include "ZwilCore/Engine/Store/StoreCodec.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace zwil::codec {

using nlohmann::json;

json encodeDate(Date d) {
  double ms = millisOf(d);
  // Whole milliseconds are written as integers: the same number, shorter text.
  if (std::isfinite(ms) && std::trunc(ms) == ms && std::fabs(ms) < 9.0e15)
    return json(static_cast<int64_t>(ms));
  // Fractions, huge values and non-finite ones stay doubles. nlohmann writes NaN and infinity as
  // null, which decodeDate refuses once the text is read back.
  return json(ms);
}

Date decodeDate(const json& j) {
  if (!j.is_number()) throw CodecError("a date must be a number");
  return dateFromMillis(j.get<double>());
}

void requireObject(const json& j) {
  if (!j.is_object()) throw CodecError("expected an object");
}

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
  const json& v = required(object, key);
  // Tested first because is_number_integer is also true for unsigned values and would let them
  // past the range check.
  if (v.is_number_unsigned()) {
    // A count beyond the signed range would wrap round to a negative one.
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw CodecError(std::string("integer out of range: ") + key);
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 5.0 is taken as 5, while 5.5 fails. The bound lies just under 2^63 (about 9.22e18), past
    // which the cast would be undefined; NaN fails the first test and infinity the second.
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  throw CodecError(std::string("not an integer: ") + key);
}

bool requiredBool(const json& object, const char* key) {
  const json& v = required(object, key);
  if (!v.is_boolean()) throw CodecError(std::string("not a boolean: ") + key);
  return v.get<bool>();
}

std::string dump(const json& j) {
  try {
    // An indent of -1 gives compact text, and strict makes a string that is not valid UTF-8 throw
    // instead of being altered.
    return j.dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception& e) {
    throw CodecError(e.what());
  }
}

json parse(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw CodecError(e.what());
  }
}

}  // namespace zwil::codec
