#pragma once
// How the C library's heap keeps memory for a process that builds large lists of files. Call once,
// first thing in main, before other threads start.

namespace platform {

// A scan of many files builds large lists that grow and are freed one after another. Kept in the
// heap and reused, instead of mapped afresh each time, they cost about a third fewer page faults,
// which on a virtual machine are a large part of a scan's time and of opening a large result.
void keepLargeFreedBlocks();

// Gives the kernel back the free pages of every heap: those of threads that have ended, and the
// holes between blocks still in use, which the heap only ever gives back from its top. For the end
// of a stage that freed many small blocks on many threads. Thread-safe.
void releaseFreeHeap();

}  // namespace platform
