#include "ZwilCore/Engine/FileEntry.h"

#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace zwil {

using nlohmann::json;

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
  for (auto k : {FileEntry::Kind::image, FileEntry::Kind::video, FileEntry::Kind::audio,
                 FileEntry::Kind::other})
    if (rawValue(k) == raw) return k;
  return std::nullopt;
}

std::size_t FileEntryHash::operator()(const FileEntry& e) const {
  std::size_t h = std::hash<std::string>{}(e.path);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<int64_t>{}(e.size));
  mix(std::hash<uint64_t>{}(e.inode));
  mix(std::hash<int32_t>{}(e.device));
  mix(std::hash<double>{}(millisOf(e.created)));
  mix(std::hash<double>{}(millisOf(e.modified)));
  mix(static_cast<std::size_t>(e.kind));
  mix(e.cloudSync.has_value());
  if (e.cloudSync) mix(std::hash<std::string>{}(*e.cloudSync));
  mix(e.localVolume);
  return h;
}

namespace codec {

json encode(const FileEntry& e) {
  json j = {{"path", e.path},
            {"size", e.size},
            {"inode", e.inode},
            {"device", e.device},
            {"created", encodeDate(e.created)},
            {"modified", encodeDate(e.modified)},
            {"kind", rawValue(e.kind)},
            {"localVolume", e.localVolume}};
  if (e.cloudSync) j["cloudSync"] = *e.cloudSync;
  return j;
}

FileEntry decodeFileEntry(const json& j) {
  FileEntry e;
  e.path = requiredString(j, "path");
  e.size = requiredInt(j, "size");
  const json& inode = required(j, "inode");
  if (inode.is_number_unsigned()) {
    e.inode = inode.get<uint64_t>();
  } else if (inode.is_number_integer() && inode.get<int64_t>() >= 0) {
    e.inode = static_cast<uint64_t>(inode.get<int64_t>());
  } else if (const double d = inode.is_number_float() ? inode.get<double>() : -1;
             std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0) {
    e.inode = static_cast<uint64_t>(d);  // a whole number read as size and device read theirs
  } else {
    throw CodecError("inode must be an unsigned integer");
  }
  int64_t device = requiredInt(j, "device");
  if (device < std::numeric_limits<int32_t>::min() || device > std::numeric_limits<int32_t>::max())
    throw CodecError("device out of range");
  e.device = static_cast<int32_t>(device);
  e.created = decodeDate(required(j, "created"));
  e.modified = decodeDate(required(j, "modified"));
  auto kind = kindFromRaw(requiredString(j, "kind"));
  if (!kind) throw CodecError("unknown kind");
  e.kind = *kind;
  auto cloud = j.find("cloudSync");
  if (cloud != j.end() && !cloud->is_null()) {
    if (!cloud->is_string()) throw CodecError("cloudSync must be a string");
    e.cloudSync = cloud->get<std::string>();
  }
  e.localVolume = requiredBool(j, "localVolume");
  return e;
}

}  // namespace codec
}  // namespace zwil
