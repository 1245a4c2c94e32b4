/*
 * Gives file kinds words that read back to the same kind, and hashes an entry over the fields its
 * equality compares.
 */
#include "ZwilCore/Engine/FileEntry.h"

#include <functional>

namespace zwil {

std::string_view rawValue(FileEntry::Kind kind) {
  switch (kind) {
    case FileEntry::Kind::image: return "image";
    case FileEntry::Kind::video: return "video";
    case FileEntry::Kind::audio: return "audio";
    case FileEntry::Kind::other: return "other";
  }
  return "other";
}

std::optional<FileEntry::Kind> kindFromRaw(std::string_view raw) {
  // Searching through rawValue keeps the words in one place; a kind missing from this list would
  // be written but never read back.
  for (auto k : {FileEntry::Kind::image, FileEntry::Kind::video, FileEntry::Kind::audio,
                 FileEntry::Kind::other})
    if (rawValue(k) == raw) return k;
  return std::nullopt;
}

// Equal entries must hash alike, so a field dropped from equality must also be dropped here; path
// order and spelling count byte for byte.
std::size_t FileEntryHash::operator()(const FileEntry& e) const {
  std::size_t h = std::hash<std::string>{}(e.path);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<int64_t>{}(e.size));
  mix(std::hash<uint64_t>{}(e.inode));
  mix(std::hash<int32_t>{}(e.device));
  mix(std::hash<double>{}(millisOf(e.created)));
  mix(std::hash<double>{}(millisOf(e.modified)));
  mix(e.exactTimes.has_value());
  if (e.exactTimes) {
    mix(std::hash<int64_t>{}(e.exactTimes->modifiedNs));
    mix(std::hash<int64_t>{}(e.exactTimes->changedNs));
  }
  mix(static_cast<std::size_t>(e.kind));
  mix(e.cloudSync.has_value());
  if (e.cloudSync) mix(std::hash<std::string>{}(*e.cloudSync));
  mix(e.localVolume);
  return h;
}

}  // namespace zwil
