#include "Platform/HeapTuning.h"

#include <malloc.h>

namespace platform {

void keepLargeFreedBlocks() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace platform
