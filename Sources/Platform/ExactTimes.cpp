/*
 * Turns both times of a stat into nanoseconds with timestampNanos from FileFacts.
 */
#include "Platform/ExactTimes.h"

#include <sys/stat.h>

#include "Platform/FileFacts.h"

namespace platform {

ExactTimes exactTimesOf(const struct stat& st) {
  return {timestampNanos(st.st_mtim), timestampNanos(st.st_ctim)};
}

}  // namespace platform
