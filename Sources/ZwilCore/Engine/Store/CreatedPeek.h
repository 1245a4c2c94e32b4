#pragma once
// The top-level "created" date or "id" of a stored record, read without decoding the rest
// (internal to the engine): listings that want only the newest record, or the one of an id,
// decode just that one. Thread-safe.

#include <string>
#include <string_view>

#include "ZwilCore/Engine/Date.h"

namespace zwil::codec {

// `found` with a date; `invalid` when the text cannot decode as a record with a date (not an
// object, "created" not a number, bad JSON before it); `incomplete` when the text ends before
// "created" (a prefix of a longer file).
struct CreatedPeek {
  enum class Outcome { found, invalid, incomplete };
  Outcome outcome = Outcome::invalid;
  Date created = kDistantPast;
};

CreatedPeek peekCreated(std::string_view text, bool wholeText);

// The same for the top-level "id", a string: `invalid` also when it is not a string.
struct IDPeek {
  CreatedPeek::Outcome outcome = CreatedPeek::Outcome::invalid;
  std::string id;
};

IDPeek peekID(std::string_view text, bool wholeText);

}  // namespace zwil::codec
