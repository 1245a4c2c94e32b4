#pragma once
// A member of a JSON object as its writer spelled it. JSONValue holds numbers as doubles, so a
// number such as 2^53 + 1 or a 30-digit integer cannot be written back from it as it came; where
// a value must go back exactly (a request's id), its text is taken from the request itself.
// Thread-safe: the function is pure.

#include <optional>
#include <string_view>

namespace ostra {

// The text of the value of the top-level member `key` of `objectText` (a JSON object that
// JSONValue::parse accepts), exactly as written; when the key occurs more than once, the last
// one's, as the parsed value holds it. Nothing when the text holds no such member.
std::optional<std::string_view> memberText(std::string_view objectText, std::string_view key);

}  // namespace ostra
