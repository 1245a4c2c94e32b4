#pragma once
// Pairs of 64-bit image fingerprints that differ in few bits. The bit counts use the CPU's own
// instruction where it has one, checked once at run time, so the build still runs on any
// x86-64. Thread-safe: pure functions.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zwil::Similar {

// Every pair (i, j), i < j, of `hashes` that differ in at most `maxDistance` bits, each once, in
// (i, j) order. Found through d + 1 bands of bits (two hashes that close agree on a whole band),
// or by comparing every pair where the bands would be too narrow to sort anything out; both give
// the same pairs. Negative distances find nothing.
std::vector<std::pair<int, int>> similarPairs(std::span<const uint64_t> hashes, int maxDistance);

// The same pairs, always by comparing every pair with every other.
std::vector<std::pair<int, int>> allSimilarPairs(std::span<const uint64_t> hashes, int maxDistance);

// Whether this CPU counts bits in one instruction (and the searches above use it).
bool hardwareBitCount();

}  // namespace zwil::Similar
