#pragma once
// Dates of the engine: milliseconds since 1970 held in a double, the store's own coding, so a date
// survives a save and load unchanged. A nanosecond clock cannot reach the distant past (year 1).

#include <chrono>

namespace zwil {

using Millis = std::chrono::duration<double, std::milli>;
using Date = std::chrono::time_point<std::chrono::system_clock, Millis>;

// The date used when the file system or a record gives none.
inline constexpr Date kDistantPast{Millis{-62135769600000.0}};

inline Date dateFromMillis(double ms) { return Date{Millis{ms}}; }
inline double millisOf(Date d) { return d.time_since_epoch().count(); }
inline Date now() { return std::chrono::time_point_cast<Millis>(std::chrono::system_clock::now()); }

}  // namespace zwil
