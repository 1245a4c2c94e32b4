#include "ZwilCore/Engine/Photos/PhotoMoveRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "Platform/SystemError.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {

constexpr std::size_t kMaxRecordBytes = 64 * 1024;

std::filesystem::path recordFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "photo-deletion.json";
}

}  // namespace

void PhotoMoveRecord::tidy(const std::filesystem::path& dataFolder, platform::Trash& trash) {
  const std::filesystem::path file = recordFile(dataFolder);
  // Only a record of this user is believed; any other is dropped like a damaged one.
  if (const auto text = DataFolder::readTrusted(file, kMaxRecordBytes)) {
    try {
      const CleanupMove move = codec::decodeMove(codec::parse(*text));
      trash.forgetUnmoved(move.trashed, move.original);
    } catch (const CodecError&) {
      // Cut short while it was written: the move it named had not begun.
    }
  }
  ::unlink(file.c_str());
}

PhotoMoveRecord::PhotoMoveRecord(const std::filesystem::path& dataFolder, platform::Trash& trash)
    : file_(recordFile(dataFolder)) {
  tidy(dataFolder, trash);
}

PhotoMoveRecord::~PhotoMoveRecord() {
  if (fd_.open()) ::unlink(file_.c_str());
}

void PhotoMoveRecord::intend(const std::string& original, const std::string& trashed) {
  if (!fd_.open())
    fd_ = platform::Descriptor(
        ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  int err = fd_.open() ? 0 : errno;
  // A kill, not a power loss, is what leaves a .trashinfo behind: the write needs no flush.
  const std::string text = codec::moveRecord(CleanupMove{.original = original, .trashed = trashed});
  if (err == 0) {
    const ssize_t n = ::pwrite(fd_.get(), text.data(), text.size(), 0);
    if (n != static_cast<ssize_t>(text.size())) err = n < 0 ? errno : ENOSPC;
    else if (::ftruncate(fd_.get(), static_cast<off_t>(text.size())) != 0) err = errno;
  }
  if (err != 0)
    throw ZwilError("Could not write " + file_.string() + ": " + platform::systemReason(err));
}

}  // namespace zwil
