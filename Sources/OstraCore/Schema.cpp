/*
 * Builds JSON objects that describe the type of a value, as JSONValue trees. The string, number,
 * integer and boolean builders start from typed, which sets the type and description, and optional
 * keys are added afterwards, so they are absent when not wanted.
 */
#include "OstraCore/Schema.h"

namespace ostra::Schema {

namespace {

JSONValue strings(const std::vector<std::string>& items) {
  JSONValue::Array out(items.begin(), items.end());
  return JSONValue(std::move(out));
}

JSONValue typed(const char* type, std::string description) {
  return JSONValue::object({{"type", type}, {"description", std::move(description)}});
}

}  // namespace

JSONValue object(JSONValue::Object properties, const std::vector<std::string>& required) {
  JSONValue out = JSONValue::object({{"type", "object"}, {"properties", std::move(properties)}});
  // objectValue is dereferenced unchecked because `out` was just built as an object; the same
  // holds in string.
  if (!required.empty()) (*out.objectValue())["required"] = strings(required);
  return out;
}

JSONValue string(std::string description, const std::optional<std::vector<std::string>>& enumValues) {
  JSONValue out = typed("string", std::move(description));
  if (enumValues) (*out.objectValue())["enum"] = strings(*enumValues);
  return out;
}

JSONValue number(std::string description) { return typed("number", std::move(description)); }
JSONValue integer(std::string description) { return typed("integer", std::move(description)); }
JSONValue boolean(std::string description) { return typed("boolean", std::move(description)); }

// The items carry a type name and nothing else, so element descriptions or nested object
// properties cannot be expressed here.
JSONValue array(const char* itemType, std::string description) {
  return JSONValue::object({{"type", "array"},
                            {"items", JSONValue::object({{"type", itemType}})},
                            {"description", std::move(description)}});
}

}  // namespace ostra::Schema
