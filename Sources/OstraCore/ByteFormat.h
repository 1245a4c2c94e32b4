#pragma once
// Byte counts as file-size texts ("1.2 MB"), in decimal units (1 KB = 1000 bytes): zero as
// "Zero KB", "1 byte", "N bytes" below 1000, whole KB, MB with one decimal, GB and above with two,
// trailing zeros dropped. The tool's and the agents' texts are English whatever the user's
// language; the window's follow its language, where Vietnamese writes "0 KB", "N byte" (no plural)
// and a decimal comma ("1,2 MB"). Pure and thread-safe.

#include <cstdint>
#include <string>

namespace ostra {

enum class ByteTextLanguage { english, vietnamese };

std::string formatBytes(int64_t bytes, ByteTextLanguage language = ByteTextLanguage::english);

// In the interface's language, as `ostraL` chooses it: for the window's texts.
std::string ostraBytes(int64_t bytes);

}  // namespace ostra
