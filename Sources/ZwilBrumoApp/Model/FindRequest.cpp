#include "ZwilBrumoApp/Model/FindRequest.h"

#include <cmath>
#include <limits>

namespace zwil {

int64_t minimumBytes(double mib) {
  const double bytes = mib * 1048576.0;
  if (std::isnan(bytes)) return 0;
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  if (bytes >= kLimit) return std::numeric_limits<int64_t>::max();
  if (bytes <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(bytes);
}

FindOptions findOptions(bool similar, double minSizeMB) {
  FindOptions options;
  options.similarImages = similar;
  options.scan.minSize = minimumBytes(minSizeMB);
  return options;
}

}  // namespace zwil
