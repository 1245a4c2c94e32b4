#pragma once
// Builders of the JSON-Schema subset used for action inputs.

#include <optional>
#include <string>
#include <vector>

#include "OstraCore/JSONValue.h"

namespace ostra::Schema {

// "type": "object", "properties"; "required" only when the list is not empty.
JSONValue object(JSONValue::Object properties, const std::vector<std::string>& required = {});
// "type": "string", "description"; "enum" whenever a list is given, even an empty one.
JSONValue string(std::string description,
                 const std::optional<std::vector<std::string>>& enumValues = std::nullopt);
JSONValue number(std::string description);
JSONValue integer(std::string description);
JSONValue boolean(std::string description);
// "type": "array", "items" of {"type": itemType}, "description".
JSONValue array(const char* itemType, std::string description);

}  // namespace ostra::Schema
