#pragma once
// Time-based ids of scans, cleanup journals and photo scans. Thread-safe.

#include <string>

#include "ZwilCore/Engine/Date.h"

namespace zwil::DuplicateFinder {

// "yyyyMMdd-HHmmss-SSS" in the local time zone, "-", then four random lower-case hex digits:
// 24 characters. Ids made in one millisecond differ only by chance in their last four.
std::string newID();

// The same for a given moment (the random part still random).
std::string newID(Date at);

}  // namespace zwil::DuplicateFinder
