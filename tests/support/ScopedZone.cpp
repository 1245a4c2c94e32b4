#include "support/ScopedZone.h"

#include <ctime>

namespace testing_support {

ScopedZone::ScopedZone(const char* zone) {
  tz_.emplace("TZ", zone);
  tzset();
}

ScopedZone::~ScopedZone() {
  tz_.reset();  // the old TZ first, then the zone read again from it
  tzset();
}

}  // namespace testing_support
