#pragma once
// Trust in the data folder, and one cleanup or undo at a time in it. The data folder, its
// sub-folders and the files read from them count only when they belong to the user and nobody
// else may write to them: a journal planted by another user would otherwise steer undo.
// Thread-safe: no shared state.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Progress.h"

namespace zwil::DataFolder {

// Throws ZwilError when the existing folder at `folder` (a final link followed only for
// `base`) belongs to another user or may be written by others; a missing folder passes.
void requireTrusted(const std::filesystem::path& folder, bool isBase);

// Whether `folder` (the data folder when `isBase`, else one of its sub-folders) exists and can
// be trusted.
bool trusted(const std::filesystem::path& folder, bool isBase);

// Throws ZwilError when the existing item at `file` (a final link not followed) is not a regular
// file of the user that nobody else may write; a missing file passes.
void requireTrustedFile(const std::filesystem::path& file);

// The content of a file of the store when it is a regular file of the user that nobody else
// may write, of at most `maxBytes`; absent otherwise or when it cannot be read. A FIFO is never
// waited on.
std::optional<std::string> readTrusted(const std::filesystem::path& file, std::size_t maxBytes);

// Held for a whole cleanup or undo: an advisory lock on the data folder, so a second one waits
// until the first has finished. Movable, not copyable.
class ChangeLock {
 public:
  // Creates the data folder (0700) when missing, checks it and waits for the lock as long as it
  // takes. Throws ZwilError when the folder cannot be used or locked.
  explicit ChangeLock(const std::filesystem::path& base);
  // The same, but the wait polls `stop`, never blocking for long: nothing when it answered true
  // first (then no lock is held, and nothing may change).
  static std::optional<ChangeLock> unlessStopped(const std::filesystem::path& base,
                                                 const Stop& stop);

 private:
  explicit ChangeLock(platform::Descriptor folder) : folder_(std::move(folder)) {}

  platform::Descriptor folder_;  // the lock goes with the descriptor
};

// The failure of a change whose wait for the lock on `base` a stop ended.
std::string stoppedWaiting(const std::filesystem::path& base);

}  // namespace zwil::DataFolder
