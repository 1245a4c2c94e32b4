#pragma once
// The photo move in progress, written down in the data folder (photo-deletion.json) before the
// Trash reserves the photo's name there, so that the .trashinfo of a deletion killed between
// that and the move is removed by the next deletion, as undo does for a cleanup. Photo deletions
// have no journal to undo: this record holds one move at a time and is gone when the deletion
// ends. Internal to the deletion; used under the data folder's lock. Not thread-safe.

#include <filesystem>
#include <string>

#include "Platform/Descriptor.h"
#include "Platform/Trash.h"

namespace zwil {

class PhotoMoveRecord {
 public:
  // Removes what a killed deletion left: the .trashinfo its record names when the photo never
  // reached the Trash (Trash::forgetUnmoved decides), then the record itself. Under the data
  // folder's lock, as the record is.
  static void tidy(const std::filesystem::path& dataFolder, platform::Trash& trash);

  // Tidies (as above) and starts a new record.
  PhotoMoveRecord(const std::filesystem::path& dataFolder, platform::Trash& trash);
  // Removes the record: every move it named has ended.
  ~PhotoMoveRecord();
  PhotoMoveRecord(const PhotoMoveRecord&) = delete;
  PhotoMoveRecord& operator=(const PhotoMoveRecord&) = delete;

  // Records that `original` is about to go to `trashed`, replacing the move recorded before.
  // Throws ZwilError when it cannot be written: the photo must not move then.
  void intend(const std::string& original, const std::string& trashed);

 private:
  std::filesystem::path file_;
  platform::Descriptor fd_;
};

}  // namespace zwil
