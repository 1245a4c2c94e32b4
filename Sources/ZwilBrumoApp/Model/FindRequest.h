#pragma once
// The engine's find options for the window's two scan options. Pure.

#include <cstdint>

#include "ZwilCore/Engine/FindOptions.h"

namespace zwil {

// `mib` MiB (of 1,048,576 bytes) as bytes, truncated toward zero; not a number gives 0, values
// beyond the signed 64-bit range give its nearest end.
int64_t minimumBytes(double mib);

// FindOptions() with similar images switched to `similar` and the walk's minimum size set to
// minimumBytes(minSizeMB); every other option keeps its default.
FindOptions findOptions(bool similar, double minSizeMB);

}  // namespace zwil
