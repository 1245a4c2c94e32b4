/*
 * Turns a date in milliseconds into English text by clamping it to a fixed range, splitting it
 * into local time parts and joining those by hand, so no locale setting affects the result.
 */
#include "ZwilCore/Actions/DateText.h"

#include <cmath>
#include <ctime>

namespace zwil {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Years 1 to 9999: wider than any date a file or journal holds, and keeps a hand-edited journal
// with an absurd number from overflowing time_t.
constexpr double kEarliestSeconds = -62135596800.0;
constexpr double kLatestSeconds = 253402300799.0;

std::tm localParts(Date date) {
  // Floor, not a plain cast, so times before 1970 round down: -1 ms becomes second -1, not 0.
  double seconds = std::floor(millisOf(date) / 1000.0);
  if (!(seconds >= kEarliestSeconds)) seconds = kEarliestSeconds;  // NaN too
  if (seconds > kLatestSeconds) seconds = kLatestSeconds;
  auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

// Hour 0 reads 12 AM and hour 12 reads 12 PM; 15:04:59 gives "3:04 PM", as seconds are dropped.
std::string shortTime(const std::tm& parts) {
  int hour = parts.tm_hour % 12;
  if (hour == 0) hour = 12;
  std::string minutes = std::to_string(parts.tm_min);
  if (minutes.size() < 2) minutes.insert(0, "0");
  return std::to_string(hour) + ":" + minutes + (parts.tm_hour < 12 ? " AM" : " PM");
}

std::string year(const std::tm& parts) { return std::to_string(parts.tm_year + 1900); }

}  // namespace

std::string numericDateTime(Date date) {
  std::tm parts = localParts(date);
  // tm_mon counts from 0, hence the + 1.
  return std::to_string(parts.tm_mon + 1) + "/" + std::to_string(parts.tm_mday) + "/" + year(parts) +
         ", " + shortTime(parts);
}

std::string abbreviatedDateTime(Date date) {
  std::tm parts = localParts(date);
  return std::string(kMonths[parts.tm_mon]) + " " + std::to_string(parts.tm_mday) + ", " + year(parts) +
         " at " + shortTime(parts);
}

}  // namespace zwil
