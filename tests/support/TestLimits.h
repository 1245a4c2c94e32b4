#pragma once
// Limits a test process, so that a fault (a walk that never ends, a read that never stops
// growing) fails its test instead of taking the shared machine's memory. Children the test starts
// inherit the limit. The time limit of every test is CTest's TIMEOUT.

#include <cstddef>

namespace testing_support {

// What one test process may take: far above any test's need (the largest use a few hundred MiB),
// far below what a runaway reaches before the kernel stops it.
inline constexpr std::size_t kTestMemoryMiB = 4096;

// Caps the data the process can allocate (RLIMIT_DATA: heap, private mappings and thread stacks)
// at kTestMemoryMiB. Under AddressSanitizer or ThreadSanitizer it does nothing: their shadow
// memory alone is terabytes of address space, so there AddressSanitizer's own limit on resident
// memory applies instead.
void limitTestProcess();

}  // namespace testing_support
