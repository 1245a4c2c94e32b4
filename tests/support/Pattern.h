#pragma once
// Reproducible file contents for tests that need many distinct files.

#include <cstddef>
#include <string>

namespace testing_support {

// `n` bytes that differ from position to position, so a digest of the wrong range cannot match;
// equal seeds give equal bytes, different seeds different ones.
std::string pattern(std::size_t n, unsigned seed = 1);

}  // namespace testing_support
