#include "OstraCore/Arguments.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include <locale.h>

#include "OstraCore/AgentAction.h"

namespace ostra {

namespace {

// Horizontal white space: space, tab and the Unicode space separators (no line breaks).
std::size_t spaceAt(std::string_view s, std::size_t i) {
  static constexpr std::string_view kWide[] = {
      "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
      "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  if (s[i] == ' ' || s[i] == '\t') return 1;
  for (auto w : kWide)
    if (s.substr(i).starts_with(w)) return w.size();
  return 0;
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = spaceAt(s, 0);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  // From the end: find the last position that does not start a trailing run of spaces.
  std::size_t end = 0, i = 0;
  while (i < s.size()) {
    std::size_t n = spaceAt(s, i);
    if (n == 0) {
      ++i;
      end = i;
    } else {
      i += n;
    }
  }
  return s.substr(0, end);
}

locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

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
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  std::string copy(text);  // strtod needs a terminated string; an embedded NUL stops it early
  char* end = nullptr;
  double d = strtod_l(copy.c_str(), &end, cLocale());
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return d;  // out of range reads as an infinity or zero, as the platform conversion does
}

std::optional<double> Arguments::toNumber(std::string_view text) {
  std::string s(trimSpaces(text));
  std::replace(s.begin(), s.end(), ',', '.');
  return parseDouble(s);
}

std::string Arguments::string(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  if (v && v->stringValue()) return *v->stringValue();
  throw ActionError("Missing required string argument " + quoted(key) + ".");
}

std::optional<std::string> Arguments::optionalString(std::string_view key) const {
  const JSONValue* v = find(raw, key);
  if (v && v->stringValue()) return *v->stringValue();
  return std::nullopt;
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
    std::string lower = *s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true" || lower == "1" || lower == "yes" || lower == "y";
  }
  return defaultValue;
}

std::vector<std::string> Arguments::stringList(std::string_view key) const {
  std::vector<std::string> out;
  const JSONValue* v = find(raw, key);
  if (!v) return out;
  if (auto items = v->arrayValue()) {
    for (const auto& item : *items)
      if (auto s = item.stringValue(); s && !s->empty()) out.push_back(*s);
  } else if (auto s = v->stringValue(); s && !s->empty()) {
    out.push_back(*s);
  }
  return out;
}

}  // namespace ostra
