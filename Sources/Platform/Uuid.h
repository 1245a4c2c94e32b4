#pragma once
// Random identifiers. Thread-safe.

#include <string>

namespace platform {

// A random version-4 UUID in its 36-character upper-case text form
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
std::string uuidString();

}  // namespace platform
