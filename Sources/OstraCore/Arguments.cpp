/*
 * Reads typed values out of one action's argument object. Getters look a key up with find and
 * differ in what they do with an absent or unsuitable value: throw, return nothing or use a
 * default. Numbers given as text pass through toNumber, which tidies the text and leaves the
 * strict check to parseDouble.
 */
#include "OstraCore/Arguments.h"

#include <algorithm>
#include <cstdlib>

#include "OstraCore/AgentAction.h"
#include "Platform/Ascii.h"
#include "Platform/CLocale.h"
#include "Platform/Unicode.h"

namespace ostra {

namespace {

const JSONValue* find(const JSONValue::Object& raw, std::string_view key) {
  auto it = raw.find(key);
  return it == raw.end() ? nullptr : &it->second;
}

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

// A number member, or a string member that converts.
std::optional<double> numeric(const JSONValue* v) {
  if (!v) return std::nullopt;
  if (auto d = v->doubleValue()) return d;
  if (auto s = v->stringValue()) return Arguments::toNumber(*s);
  return std::nullopt;
}

}  // namespace

std::optional<double> Arguments::parseDouble(std::string_view text) {
  // strtod skips leading white space by itself, so it has to be refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  std::string copy(text);  // strtod needs a terminated string; an embedded NUL stops it early
  char* end = nullptr;
  // The fixed locale keeps "1.5" readable where the user's own locale expects a decimal comma.
  double d = strtod_l(copy.c_str(), &end, platform::cLocale());
  // The conversion must use up the whole text: "12px" stops after 12 and gives nothing.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return d;  // out of range reads as an infinity or zero, as the platform conversion does
}

std::optional<double> Arguments::toNumber(std::string_view text) {
  std::string s(platform::trimWhitespace(text, false));
  // "1,5" reads as 1.5 and "1,234" as 1.234, since a comma is never a thousands separator.
  // "1,234.5" becomes "1.234.5" and is refused.
  std::replace(s.begin(), s.end(), ',', '.');
  return parseDouble(s);
}

std::string Arguments::string(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  // An empty string counts as given; an action that needs text must check for that itself.
  if (v && v->stringValue()) return *v->stringValue();
  throw ActionError("Missing required string argument " + quoted(key) + ".");
}

std::optional<std::string> Arguments::optionalString(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  // A value of another type reads as absent here, while stringIfPresent throws for it.
  if (v && v->stringValue()) return *v->stringValue();
  return std::nullopt;
}

std::optional<std::string> Arguments::stringIfPresent(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  if (!v || v->isNull()) return std::nullopt;
  if (v->stringValue()) return *v->stringValue();
  throw ActionError(quoted(key) + " must be a string.");
}

double Arguments::number(std::string_view key) const {
  if (auto d = numeric(find(raw, key))) return *d;
  throw ActionError("Missing required number argument " + quoted(key) + ".");
}

std::optional<double> Arguments::optionalNumber(std::string_view key) const {
  return numeric(find(raw, key));
}

std::optional<double> Arguments::numberIfPresent(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  // Null is sorted out before the conversion, so "not given" stays distinct from "given but not a
  // number", which throws.
  if (!v || v->isNull()) return std::nullopt;
  if (auto d = numeric(v)) return d;
  throw ActionError(quoted(key) + " must be a number.");
}

bool Arguments::boolean(std::string_view key, bool defaultValue) const {
  const JSONValue* v = find(raw, key);
  if (!v) return defaultValue;
  if (auto b = v->boolValue()) return *b;
  if (auto d = v->doubleValue()) return *d != 0;
  if (auto s = v->stringValue()) {
    const std::string lower = platform::asciiLower(*s);
    // Other text is false whatever the default: "off" gives false even when defaultValue is true.
    return lower == "true" || lower == "1" || lower == "yes" || lower == "y";
  }
  return defaultValue;
}

std::vector<std::string> Arguments::stringList(std::string_view key) const {
  std::vector<std::string> out;
  const JSONValue* v = find(raw, key);
  if (!v) return out;
  if (auto items = v->arrayValue()) {
    // Unsuitable elements are skipped without an error: ["a", 5, ""] gives only "a".
    for (const auto& item : *items)
      if (auto s = item.stringValue(); s && !s->empty()) out.push_back(*s);
  } else if (auto s = v->stringValue(); s && !s->empty()) {
    out.push_back(*s);
  }
  return out;
}

}  // namespace ostra
