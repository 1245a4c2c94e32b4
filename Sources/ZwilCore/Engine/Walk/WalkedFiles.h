#pragma once
// The files one walk listed, held compactly (internal): a fixed 64-byte record per file and every
// path in one shared store of bytes, both in chunks of whole pages. A tree of 100,000s of files
// then costs no allocation per file, no list is copied as it grows, and each chunk goes back to
// the kernel when the list is dropped. The public value of a file, `FileEntry`, is made only for
// the files that need one (those in a result). Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/PageAllocator.h"
#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

class WalkedFiles {
 public:
  // What a file's entry holds apart from its path and sync provider.
  struct Facts {
    int64_t size = 0;
    uint64_t inode = 0;
    int32_t device = 0;
    Date created = kDistantPast;
    Date modified = kDistantPast;
    FileEntry::Kind kind = FileEntry::Kind::other;
    bool localVolume = true;
    std::optional<platform::ExactTimes> exactTimes;
  };

  WalkedFiles() = default;
  WalkedFiles(WalkedFiles&&) noexcept = default;
  WalkedFiles& operator=(WalkedFiles&&) noexcept = default;

  // Appends a file whose path is `folder` + "/" + `name` and returns its stored path. A walk opens
  // folders from their parents, so a path may be longer than one the kernel would take whole.
  std::string_view add(std::string_view folder, std::string_view name, const Facts& facts);
  // Names the sync provider of the file added last; a walk meets few distinct ones.
  void setCloudSync(std::string_view provider);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int64_t sizeOf(std::size_t i) const { return record(i).size; }
  std::string_view pathOf(std::size_t i) const;
  // The same path, NUL-terminated, to open the file with.
  const char* cPathOf(std::size_t i) const;
  FileEntry entry(std::size_t i) const;
  // Keeps only the files at `kept` (ascending positions), which become 0, 1, ... in that order,
  // giving back each chunk once passed.
  void keepOnly(const std::vector<std::size_t>& kept);
  // Every file's entry, in order; the list is empty afterwards, each chunk given back once read.
  std::vector<FileEntry> takeEntries();
  // Fills each (file, entry) pair's entry with that file's, in the list's order (`wanted` is
  // sorted to it), giving back each chunk once passed, so the list and the entries made of it
  // are never both whole. The list is empty afterwards.
  void takeInto(std::vector<std::pair<std::size_t, FileEntry*>>& wanted);

 private:
  struct Record {
    int64_t size;
    uint64_t inode;
    double createdMillis;
    double modifiedMillis;
    platform::ExactTimes exactTimes;  // valid only with kExactTimes
    uint32_t pathOffset;
    uint32_t pathLength;
    int32_t device;
    uint16_t pathChunk;
    uint8_t kind;
    uint8_t flags;  // kExactTimes, kRemote, and the sync provider's number (0: none) above them
  };
  static_assert(sizeof(Record) == 64);

  // Chunks of 1 MiB: giving pages back costs a flush of every CPU's address cache, worth doing
  // for few large chunks rather than many small ones; a chunk's pages not yet written cost nothing.
  static constexpr std::size_t kChunkRecords = 16384;
  static constexpr std::size_t kChunkBytes = 1 << 20;  // a longer path has a chunk of its own
  static constexpr uint8_t kExactTimes = 1;
  static constexpr uint8_t kRemote = 2;
  static constexpr int kCloudShift = 2;
  static constexpr std::size_t kMaxClouds = 63;

  const Record& record(std::size_t i) const {
    return records_[i / kChunkRecords][i % kChunkRecords];
  }
  FileEntry entryOf(const Record& r) const;
  // Room for a path of `length` bytes and its NUL: (chunk, offset).
  std::pair<uint16_t, uint32_t> pathRoom(std::size_t length);
  Record& append(const Record& r);
  // Gives back the chunks before the one that holds file i and its path.
  void releaseBefore(std::size_t i);

  std::vector<std::vector<Record, platform::PageAllocator<Record>>> records_;
  std::vector<std::vector<char, platform::PageAllocator<char>>> paths_;
  std::vector<std::string> clouds_;  // provider number n is clouds_[n - 1]
  std::size_t count_ = 0;
  std::size_t recordsReleased_ = 0;  // chunks given back, from the first
  std::size_t pathsReleased_ = 0;
};

}  // namespace zwil
