#pragma once
// Whole-file writes. A write goes to a temporary file in the target's folder, is
// flushed to disk, then renamed over the target, so a reader sees the old content or the new,
// never a part. Failures throw std::system_error whose what() names the act, the path and the
// system's reason. Thread-safe: no shared state.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads (readWholeFile) and folder creation (createFolders) have their own homes;
// included here for the code that used to find them in this header.
#include "Platform/FileIO.h"
#include "Platform/Folders.h"

namespace platform {

// Replaces `path` with `content`. The file gets `mode`, or when absent the mode of the file it
// replaces (0600 for a new file). A symbolic link at `path` is replaced, not followed. On
// failure the target is unchanged and no temporary file is left behind. With `durable` false the
// data is not flushed to disk first: a crashed process still leaves the old text or the new, and
// only a power loss can take back the latest replacement.
void writeFileAtomically(const std::string& path, std::string_view content,
                         std::optional<mode_t> mode = std::nullopt, bool durable = true);

// Writes one piece of a file's content in order; throws std::system_error when the write fails.
using WritePiece = std::function<void(std::string_view)>;

// As writeFileAtomically, the content being the pieces `produce` hands, in order, to the function
// it is given: a large text reaches the file without being whole in memory. Whatever `produce`
// throws is thrown on, with the target unchanged and no temporary file left.
void writeFileAtomicallyFrom(const std::string& path,
                             const std::function<void(const WritePiece&)>& produce,
                             std::optional<mode_t> mode = std::nullopt, bool durable = true);

// True for the name of a temporary file that a write killed before its rename left behind; such
// a file holds a complete copy and must not be read as a record of its own.
bool isWriteTemporary(std::string_view name);

}  // namespace platform
