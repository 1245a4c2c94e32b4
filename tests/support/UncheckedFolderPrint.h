#pragma once
// Folders not checked as a failing expectation prints them: path and reason.

#include <ostream>

#include "ZwilCore/Engine/WalkStats.h"

namespace zwil {

inline void PrintTo(const UncheckedFolder& folder, std::ostream* os) {
  static constexpr const char* kReasons[] = {"unreadable", "removed", "undecodable", "tooLong",
                                             "tooManyOpen"};
  *os << '"' << folder.path << "\" (" << kReasons[static_cast<int>(folder.reason)] << ')';
}

}  // namespace zwil
