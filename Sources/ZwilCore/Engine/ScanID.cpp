/*
 * Formats a moment as local time down to the millisecond and appends the start of a fresh UUID;
 * the form without arguments passes the current time.
 */
#include "ZwilCore/Engine/ScanID.h"

#include <time.h>

#include <cmath>
#include <cstdio>

#include "Platform/Ascii.h"
#include "Platform/Uuid.h"

namespace zwil::DuplicateFinder {

std::string newID() { return newID(now()); }

std::string newID(Date at) {
  // Flooring keeps the millisecond part within 0 to 999 before 1970 too: -1 ms gives second -1 and
  // 999.
  double ms = std::floor(millisOf(at));
  double secondsPart = std::floor(ms / 1000.0);
  auto seconds = static_cast<time_t>(secondsPart);
  int millis = static_cast<int>(ms - secondsPart * 1000.0);
  tm local{};
  if (!localtime_r(&seconds, &local)) local = tm{};
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  std::string id = text;
  id += '-';
  std::string uuid = platform::uuidString();
  id += platform::asciiLower(std::string_view(uuid).substr(0, 4));
  return id;
}

}  // namespace zwil::DuplicateFinder
