#pragma once
// Line-oriented reading and whole writes on file descriptors, for the command line and the MCP
// loop. Not thread-safe: one reader per descriptor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads a descriptor one line at a time (the line break is not part of the line). A last line
// without a line break is still a line. A line longer than `maxLine` bytes is handed out as
// `tooLong` with no text; the rest of it is read and dropped, never held, so memory stays within
// `maxLine` plus one read.
class LineReader {
 public:
  struct Line {
    std::string text;
    bool tooLong = false;
  };

  explicit LineReader(int fd, std::size_t maxLine = SIZE_MAX) : fd_(fd), maxLine_(maxLine) {}
  // The next line, or nothing at end of input (or on a read error).
  std::optional<Line> next();

 private:
  // Reads more input onto buffer_; false at end of input or on a read error.
  bool fill();

  int fd_;
  std::size_t maxLine_;
  std::string buffer_;
  std::size_t start_ = 0;  // first unread byte of buffer_
  bool eof_ = false;
};

// Writes all of `data`, retrying short writes and interruptions. False when the descriptor
// fails (a closed pipe gives EPIPE, not a signal, once ignoreBrokenPipe has run).
bool writeAll(int fd, std::string_view data);

// Makes writes to a closed pipe fail with EPIPE instead of ending the process. Process-wide.
void ignoreBrokenPipe();

}  // namespace platform
