#pragma once
// Line-oriented reading and whole writes on file descriptors, for the command line and the MCP
// loop. Not thread-safe: one reader per descriptor.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/FileIO.h"  // writeAll, for the writing side of these descriptors

namespace platform {

// Reads a descriptor one line at a time (the line break is not part of the line). A last line
// without a line break is still a line.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The next line, or nothing at end of input (or on a read error).
  std::optional<std::string> next();

 private:
  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;  // first unread byte of buffer_
  bool eof_ = false;
};

// Makes writes to a closed pipe fail with EPIPE instead of ending the process. Process-wide.
void ignoreBrokenPipe();

}  // namespace platform
