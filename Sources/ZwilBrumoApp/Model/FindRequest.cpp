/*
 * Builds the finder's options, turning a size in MiB into whole bytes.
 */
#include "ZwilBrumoApp/Model/FindRequest.h"

#include <cmath>
#include <limits>

#include "Platform/Int64Range.h"

namespace zwil {

int64_t minimumBytes(double mib) {
  const double bytes = mib * 1048576.0;
  // Casting NaN or an out-of-range double to int64_t is undefined, hence these checks; 1.5 passes
  // them and gives 1572864.
  if (std::isnan(bytes)) return 0;
  if (bytes >= platform::kInt64End) return std::numeric_limits<int64_t>::max();
  if (bytes <= -platform::kInt64End) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(bytes);
}

FindOptions findOptions(bool similar, double minSizeMB) {
  FindOptions options;
  options.similarImages = similar;
  options.scan.minSize = minimumBytes(minSizeMB);
  return options;
}

}  // namespace zwil
