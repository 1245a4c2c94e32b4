#pragma once
// How the C library's heap keeps memory for a process that builds large lists of files. Call once,
// first thing in main, before other threads start.

namespace platform {

// A scan of many files builds large lists that grow and are freed one after another. Kept in the
// heap and reused, instead of mapped afresh each time, they cost about a third fewer page faults,
// which on a virtual machine are a large part of a scan's time and of opening a large result.
void keepLargeFreedBlocks();

}  // namespace platform
