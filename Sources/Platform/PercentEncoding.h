#pragma once
// Percent-encoding of bytes (RFC 3986): the unreserved characters (letters, digits, "-", ".",
// "_", "~") stay, every other byte becomes "%XX" with upper-case digits. Used for the Trash's
// recorded paths and for the links the settings window builds. Pure functions; thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `text` encoded; the characters of `alsoKeep` (such as "/" in a path) stay as they are too.
std::string percentEncoded(std::string_view text, std::string_view alsoKeep = {});

// The bytes behind `text`; absent when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace platform
