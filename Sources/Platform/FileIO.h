#pragma once
// Whole reads and writes on descriptors and files, retrying short transfers and interruptions.
// Errors follow SystemError.h: 0 or the errno. Thread-safe: no shared state.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes all of `data` to `fd`. Returns 0, or the errno of the failed write (a closed pipe gives
// EPIPE, not a signal, once ignoreBrokenPipe has run).
int writeAll(int fd, std::string_view data);

// Appends everything left to read on `fd` to `out`. Returns 0, or the errno of the failed read
// (what was read before it stays in `out`), or EFBIG once `out` would hold more than `maxBytes`.
int readAll(int fd, std::string& out,
            std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// The whole content of the regular file at `path` (following links) into `out`. Never waits: a
// FIFO or device is refused without being opened for blocking reads. Returns 0, or the errno:
// ENOENT when there is nothing at `path`, EISDIR for a folder, EINVAL for any other kind of file,
// EFBIG when it holds more than `maxBytes` (judged by its size before any byte is read, and again
// while reading a file that grows).
int readFile(const std::string& path, std::string& out,
             std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// readFile's content, or absent on any failure.
std::optional<std::string> readWholeFile(
    const std::string& path, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace platform
