#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the target's folder, is
// flushed to disk, then renamed over the target, so a reader sees the old content or the new,
// never a part. Failures throw std::system_error whose what() names the act, the path and the
// system's reason. Thread-safe: no shared state.

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `content`. The file gets `mode`, or when absent the mode of the file it
// replaces (0600 for a new file). A symbolic link at `path` is replaced, not followed. On
// failure the target is unchanged and no temporary file is left behind. With `durable` false the
// data is not flushed to disk first: a crashed process still leaves the old text or the new, and
// only a power loss can take back the latest replacement.
void writeFileAtomically(const std::string& path, std::string_view content,
                         std::optional<mode_t> mode = std::nullopt, bool durable = true);

// True for the name of a temporary file that a write killed before its rename left behind; such
// a file holds a complete copy and must not be read as a record of its own.
bool isWriteTemporary(std::string_view name);

// Creates `path` and any missing parents with `mode` (default 0700, whatever the umask); folders
// that exist are left as they are. Throws when a part exists but is not a folder.
void createFolders(const std::string& path, mode_t mode = 0700);

// The whole content of a regular file (following links), or absent when it cannot be read, is
// anything else (a folder, a FIFO, a device: never waited on) or holds more than `maxBytes`
// (judged by its size before any byte is read, and again while reading a file that grows).
std::optional<std::string> readWholeFile(
    const std::string& path, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace platform
