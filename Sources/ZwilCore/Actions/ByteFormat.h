#pragma once
// Byte counts as the file-size text every action and the desktop app show ("1.2 MB").
// Decimal units (1 KB = 1000 bytes): "Zero KB", "1 byte", "N bytes" below 1000, whole KB, MB with
// one decimal, GB and above with two, trailing zeros dropped. Pure and thread-safe.

#include <cstdint>
#include <string>

namespace zwil {

std::string formatBytes(int64_t bytes);

}  // namespace zwil
