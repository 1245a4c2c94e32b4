/*
 * Stores each added file as a record plus its path bytes and rebuilds a full entry from the two on
 * request. A record keeps the chunk and offset of its path, so both stores grow together in the
 * order of the add calls. The methods that shrink or empty the list read it from front to back and
 * free the chunks behind them. Positions are not checked against the count.
 */
#include "ZwilCore/Engine/Walk/WalkedFiles.h"

#include <algorithm>
#include <stdexcept>

namespace zwil {

std::pair<uint16_t, uint32_t> WalkedFiles::pathRoom(std::size_t length) {
  // Each path is followed by a NUL, so it can be opened as it is stored.
  if (length >= UINT32_MAX) throw std::length_error("path too long for the walk's list");
  // A path never spans two chunks: when the rest of the last one is too short, it stays unused and
  // a new chunk is begun.
  if (paths_.empty() || paths_.back().capacity() - paths_.back().size() < length + 1) {
    // 64 Ki chunks hold 64 GiB of paths at the least, beyond any memory the walk can have.
    if (paths_.size() > UINT16_MAX) throw std::length_error("too many paths for the walk's list");
    // Reserving the whole chunk now means later inserts never move its bytes, so views handed out
    // by add stay valid until the chunk is released.
    paths_.emplace_back().reserve(std::max(kChunkBytes, length + 1));
  }
  return {static_cast<uint16_t>(paths_.size() - 1), static_cast<uint32_t>(paths_.back().size())};
}

WalkedFiles::Record& WalkedFiles::append(const Record& r) {
  // A new chunk starts only when the last is full, which record() relies on to find a file by
  // division and remainder.
  if (records_.empty() || records_.back().size() == kChunkRecords)
    records_.emplace_back().reserve(kChunkRecords);
  ++count_;
  return records_.back().emplace_back(r);
}

std::string_view WalkedFiles::add(std::string_view folder, std::string_view name,
                                  const Facts& facts) {
  // Folder "/a" and name "b.txt" give length 8 and take 9 bytes with the NUL.
  const std::size_t length = folder.size() + 1 + name.size();
  const auto [chunk, offset] = pathRoom(length);
  auto& bytes = paths_.back();
  bytes.insert(bytes.end(), folder.begin(), folder.end());
  bytes.push_back('/');
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back('\0');
  uint8_t flags = 0;
  if (facts.exactTimes) flags |= kExactTimes;
  if (!facts.localVolume) flags |= kRemote;
  append(Record{.size = facts.size,
                .inode = facts.inode,
                .createdMillis = millisOf(facts.created),
                .modifiedMillis = millisOf(facts.modified),
                .exactTimes = facts.exactTimes.value_or(platform::ExactTimes{}),
                .pathOffset = offset,
                .pathLength = static_cast<uint32_t>(length),
                .device = facts.device,
                .pathChunk = chunk,
                .kind = static_cast<uint8_t>(facts.kind),
                .flags = flags});
  return std::string_view(bytes.data() + offset, length);
}

void WalkedFiles::setCloudSync(std::string_view provider) {
  auto it = std::find(clouds_.begin(), clouds_.end(), provider);
  if (it == clouds_.end()) {
    if (clouds_.size() == kMaxClouds) throw std::length_error("too many sync providers");
    it = clouds_.emplace(clouds_.end(), provider);
  }
  // Needs an earlier add, since the last record is taken unchecked.
  Record& r = records_.back().back();
  const auto number = static_cast<unsigned>(it - clouds_.begin()) + 1;
  // Keeps the two low flag bits and replaces any earlier number: a remote file with the third
  // provider gets 2 | 3 << 2 = 14. The highest number, 63, still fits the byte.
  r.flags = static_cast<uint8_t>((r.flags & ((1u << kCloudShift) - 1)) | (number << kCloudShift));
}

std::string_view WalkedFiles::pathOf(std::size_t i) const {
  const Record& r = record(i);
  return std::string_view(paths_[r.pathChunk].data() + r.pathOffset, r.pathLength);
}

const char* WalkedFiles::cPathOf(std::size_t i) const {
  const Record& r = record(i);
  return paths_[r.pathChunk].data() + r.pathOffset;
}

FileEntry WalkedFiles::entryOf(const Record& r) const {
  FileEntry e;
  e.path.assign(paths_[r.pathChunk].data() + r.pathOffset, r.pathLength);
  e.size = r.size;
  e.inode = r.inode;
  e.device = r.device;
  e.created = dateFromMillis(r.createdMillis);
  e.modified = dateFromMillis(r.modifiedMillis);
  e.kind = static_cast<FileEntry::Kind>(r.kind);
  if (const unsigned cloud = r.flags >> kCloudShift) e.cloudSync = clouds_[cloud - 1];
  e.localVolume = !(r.flags & kRemote);
  if (r.flags & kExactTimes) e.exactTimes = r.exactTimes;
  return e;
}

FileEntry WalkedFiles::entry(std::size_t i) const { return entryOf(record(i)); }

void WalkedFiles::releaseBefore(std::size_t i) {
  // Paths are stored in the files' order: no later file uses a chunk before this file's.
  const uint16_t pathChunk = record(i).pathChunk;
  // Swapping with an empty vector frees the buffer but keeps its slot, so the chunk numbers in
  // later records stay right. For file 40,000, record chunks 0 and 1 go. Released files can't be
  // read again, so callers must move forward.
  for (; pathsReleased_ < pathChunk; ++pathsReleased_)
    std::remove_reference_t<decltype(paths_[0])>().swap(paths_[pathsReleased_]);
  for (; recordsReleased_ < i / kChunkRecords; ++recordsReleased_)
    std::remove_reference_t<decltype(records_[0])>().swap(records_[recordsReleased_]);
}

void WalkedFiles::keepOnly(const std::vector<std::size_t>& kept) {
  WalkedFiles out;
  // Copied whole, because the copied flags still hold provider numbers that index this list.
  out.clouds_ = clouds_;
  for (std::size_t i : kept) {
    releaseBefore(i);
    const std::string_view path = pathOf(i);
    const auto [chunk, offset] = out.pathRoom(path.size());
    auto& bytes = out.paths_.back();
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.push_back('\0');
    // The copied record still points into the old store until its chunk and offset are replaced
    // below.
    Record& r = out.append(record(i));
    r.pathChunk = chunk;
    r.pathOffset = offset;
  }
  *this = std::move(out);
}

std::vector<FileEntry> WalkedFiles::takeEntries() {
  std::vector<FileEntry> out;
  out.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) {
    releaseBefore(i);
    out.push_back(entry(i));
  }
  *this = WalkedFiles();
  return out;
}

void WalkedFiles::takeInto(std::vector<std::pair<std::size_t, FileEntry*>>& wanted) {
  // Sorting comes first because releaseBefore frees what lies behind; a position wanted twice is
  // still there the second time.
  std::sort(wanted.begin(), wanted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [i, into] : wanted) {
    releaseBefore(i);
    *into = entry(i);
  }
  *this = WalkedFiles();
}

}  // namespace zwil
