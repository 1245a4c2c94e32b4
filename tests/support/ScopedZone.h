#pragma once
// Sets the process's time zone for a scope (TZ, then tzset) and puts the old one back after.

#include <optional>

#include "support/ScopedEnv.h"

namespace testing_support {

class ScopedZone {
 public:
  explicit ScopedZone(const char* zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<ScopedEnv> tz_;
};

}  // namespace testing_support
