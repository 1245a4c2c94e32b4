#pragma once
// Trust in the data folder, and one cleanup or undo at a time in it. The data folder, its
// sub-folders and the files read from them count only when they belong to the user and nobody
// else may write to them: a journal planted by another user would otherwise steer undo.
// Thread-safe: no shared state.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/ZwilError.h"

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

// The wait for the data folder's lock was ended by the caller's stop: no lock is held and nothing
// changed. A ZwilError, so its message ("Stopped while waiting for the data folder <base>.")
// reaches the user like any other failure; told apart from a failure by its type.
class StoppedWaiting : public ZwilError {
 public:
  explicit StoppedWaiting(const std::filesystem::path& base);
};

// Held for a whole cleanup, undo or photo deletion: an advisory lock on the data folder, so a
// second one waits until the first has finished. Movable, not copyable.
class ChangeLock {
 public:
  // Creates the data folder (0700) when missing, checks it and waits for the lock, looking at
  // `stop` between tries so the wait never blocks for long (an empty `stop` waits as long as it
  // takes). The lock is tried before `stop` is asked: a stop ends only a wait, so a lock that is
  // free is taken even when the stop already holds. Throws StoppedWaiting when `stop` answered
  // true first, ZwilError when the folder cannot be used or locked.
  ChangeLock(const std::filesystem::path& base, const Stop& stop);

  // A single try: the lock when it is free at once, absent when another holds it (nothing waits).
  // Throws ZwilError when the folder cannot be used or locked.
  static std::optional<ChangeLock> tryNow(const std::filesystem::path& base);

 private:
  explicit ChangeLock(platform::Descriptor folder) : folder_(std::move(folder)) {}

  platform::Descriptor folder_;  // the lock goes with the descriptor
};

}  // namespace zwil::DataFolder
