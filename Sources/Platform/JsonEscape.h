#pragma once
// The escaped form of text inside a JSON string, shared by every JSON writer so that all of them
// write the same bytes. Thread-safe: the function is pure.

#include <string>
#include <string_view>

namespace platform {

// Appends `text`, which must be valid UTF-8, as it stands between the quotes of a JSON string:
// quote and backslash escaped, \b \f \n \r \t by name, other control characters as \u00XX (lower
// case), everything else (including U+007F and all non-ASCII characters) unchanged. Does not add
// the quotes; the caller decides what to do with text that is not UTF-8.
void appendJsonEscaped(std::string& out, std::string_view text);

}  // namespace platform
