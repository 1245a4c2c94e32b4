#pragma once
// The argument object of one action call, with typed getters that turn loose agent input into
// values or into an ActionError with a fixed message naming the key. A plain value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/JSONValue.h"

namespace ostra {

struct Arguments {
  JSONValue::Object raw;

  // A string member; anything else throws "Missing required string argument 'KEY'."
  std::string string(std::string_view key) const;
  // A string member, else nothing.
  std::optional<std::string> optionalString(std::string_view key) const;
  // Nothing when absent or null; a string member gives its text; anything else throws
  // "'KEY' must be a string." (an optional id given as a number must not read as "not given").
  std::optional<std::string> stringIfPresent(std::string_view key) const;
  // A number, or a string that converts (see toNumber); anything else throws
  // "Missing required number argument 'KEY'."
  double number(std::string_view key) const;
  // Like number, but nothing instead of an error.
  std::optional<double> optionalNumber(std::string_view key) const;
  // Nothing when absent or null; a number or a convertible string gives its value; anything
  // else throws "'KEY' must be a number."
  std::optional<double> numberIfPresent(std::string_view key) const;
  // A bool; a number is true unless zero; a string is true when its lower-case form is "true",
  // "1", "yes" or "y"; absent, null, array and object give `defaultValue`.
  bool boolean(std::string_view key, bool defaultValue) const;
  // The non-empty string elements of an array, or a non-empty string as a one-element list;
  // anything else gives the empty list.
  std::vector<std::string> stringList(std::string_view key) const;

  // The conversion the number getters apply to strings: spaces and tabs trimmed, every ","
  // read as ".", then the whole text as a C-locale floating-point number (decimal or
  // hexadecimal, optional sign and exponent, the words for infinity and not-a-number).
  static std::optional<double> toNumber(std::string_view text);
  // The same conversion without trimming or decimal comma: the command line's option values.
  static std::optional<double> parseDouble(std::string_view text);

  bool operator==(const Arguments&) const = default;
};

}  // namespace ostra
