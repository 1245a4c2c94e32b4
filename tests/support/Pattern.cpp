/*
 * Fills a string from a 32-bit linear congruential generator, taking the top byte because low bits
 * repeat soonest.
 */
#include "support/Pattern.h"

#include <cstdint>

namespace testing_support {

std::string pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    s[i] = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace testing_support
