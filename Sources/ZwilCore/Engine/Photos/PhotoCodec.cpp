#include "ZwilCore/Engine/Photos/PhotoCodec.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The member when present and not null.
const json* optional(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<int64_t> optionalInt(const json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requiredInt(object, key);
}

json encode(const PhotoFile& f) {
  return {{"path", f.path},
          {"device", f.device},
          {"inode", f.inode},
          {"size", f.size},
          {"modified_ns", f.modifiedNanos},
          {"changed_ns", f.changedNanos}};
}

PhotoFile decodePhotoFile(const json& j) {
  requireObject(j);
  PhotoFile f;
  f.path = requiredString(j, "path");
  f.device = requiredUnsigned(j, "device");
  f.inode = requiredUnsigned(j, "inode");
  f.size = requiredInt(j, "size");
  f.modifiedNanos = requiredInt(j, "modified_ns");
  f.changedNanos = requiredInt(j, "changed_ns");
  return f;
}

}  // namespace

json encode(const PhotoAsset& a) {
  json j = json::object();
  j["id"] = a.id;
  j["filename"] = a.filename;
  if (a.created) j["created"] = encodeDate(*a.created);
  j["width"] = a.width;
  j["height"] = a.height;
  if (a.bytes) j["bytes"] = *a.bytes;
  j["favorite"] = a.favorite;
  if (a.dhash) j["dhash"] = *a.dhash;
  if (a.chroma) {
    json grid = json::array();
    for (int16_t v : *a.chroma) grid.push_back(static_cast<int64_t>(v));
    j["chroma"] = std::move(grid);
  }
  if (a.file) j["file"] = encode(*a.file);
  return j;
}

PhotoAsset decodePhotoAsset(const json& j) {
  requireObject(j);
  PhotoAsset a;
  a.id = requiredString(j, "id");
  a.filename = requiredString(j, "filename");
  if (const json* c = optional(j, "created")) a.created = decodeDate(*c);
  a.width = requiredInt(j, "width");
  a.height = requiredInt(j, "height");
  a.bytes = optionalInt(j, "bytes");
  a.favorite = requiredBool(j, "favorite");
  if (const json* h = optional(j, "dhash")) {
    // Only a whole number in range: a double would have lost the low bits already.
    if (!h->is_number_unsigned()) throw CodecError("dhash must be an unsigned 64-bit integer");
    a.dhash = h->get<uint64_t>();
  }
  if (const json* c = optional(j, "chroma")) {
    if (!c->is_array()) throw CodecError("chroma must be an array");
    std::vector<int16_t> grid;
    grid.reserve(c->size());
    for (const json& v : *c) {
      const int64_t n = intValue(v, "chroma");
      if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
        throw CodecError("chroma value out of range");
      grid.push_back(static_cast<int16_t>(n));
    }
    a.chroma = std::move(grid);
  }
  if (const json* f = optional(j, "file")) a.file = decodePhotoFile(*f);
  return a;
}

json encode(const PhotoGroup& g) {
  json others = json::array();
  for (const PhotoAsset& a : g.others) others.push_back(encode(a));
  return {{"id", g.id},
          {"kind", std::string(rawValue(g.kind))},
          {"keeper", encode(g.keeper)},
          {"others", std::move(others)}};
}

PhotoGroup decodePhotoGroup(const json& j) {
  requireObject(j);
  PhotoGroup g;
  g.id = requiredInt(j, "id");
  const auto kind = groupKindFromRaw(requiredString(j, "kind"));
  if (!kind) throw CodecError("unknown group kind");
  g.kind = *kind;
  g.keeper = decodePhotoAsset(required(j, "keeper"));
  const json& others = required(j, "others");
  if (!others.is_array()) throw CodecError("others must be an array");
  for (const json& a : others) g.others.push_back(decodePhotoAsset(a));
  return g;
}

json encode(const PhotoScanResult& r) {
  json groups = json::array();
  for (const PhotoGroup& g : r.groups) groups.push_back(encode(g));
  json j = json::object();
  j["created"] = encodeDate(r.created);
  j["id"] = r.id;
  j["scope"] = r.scope;
  j["scanned"] = r.scanned;
  j["groups"] = std::move(groups);
  if (r.rules) j["rules"] = *r.rules;
  return j;
}

PhotoScanResult decodePhotoScan(const json& j) {
  requireObject(j);
  PhotoScanResult r;
  r.id = requiredString(j, "id");
  r.created = decodeDate(required(j, "created"));
  r.scope = requiredString(j, "scope");
  r.scanned = requiredInt(j, "scanned");
  const json& groups = required(j, "groups");
  if (!groups.is_array()) throw CodecError("groups must be an array");
  for (const json& g : groups) r.groups.push_back(decodePhotoGroup(g));
  r.rules = optionalInt(j, "rules");
  return r;
}

std::string photoScanRecord(const PhotoScanResult& r) { return dump(encode(r)); }

PhotoScanResult readPhotoScanRecord(const std::string& text) {
  return decodePhotoScan(parse(text));
}

}  // namespace zwil::codec
