#pragma once
// Dates as the tool writes them: en_US renderings in the process's time zone, whatever the user's
// locale (the tool always speaks English). Thread-safe (localtime_r).

#include <string>

#include "ZwilCore/Engine/Date.h"

namespace zwil {

// Numeric date and short time: "12/16/2026, 3:04 PM".
std::string numericDateTime(Date date);
// Abbreviated month, day and year with short time: "Dec 16, 2026 at 3:04 PM".
std::string abbreviatedDateTime(Date date);

}  // namespace zwil
