/*
 * Turns photo scans into compact JSON and back. Writing has two routes that must give the same
 * bytes: the encode functions build a JSON document, while the write functions put text straight
 * into a JsonWriter, whose output is either returned whole or passed to a sink. Reading has one
 * route, from parsed text down through scan, group, asset and file. A new field therefore belongs
 * in the encoder, in the writer at its sorted place, and in the decoder.
 */
#include "ZwilCore/Engine/Photos/PhotoCodec.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The member when present and not null.
const json* optional(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

json encode(const PhotoFile& f) {
  return {{"path", f.path},
          {"device", f.device},
          {"inode", f.inode},
          {"size", f.size},
          {"modified_ns", f.exactTimes.modifiedNs},
          {"changed_ns", f.exactTimes.changedNs}};
}

PhotoFile decodePhotoFile(const json& j) {
  requireObject(j);
  PhotoFile f;
  f.path = requiredString(j, "path");
  f.device = requiredUnsigned(j, "device");
  f.inode = requiredUnsigned(j, "inode");
  f.size = requiredInt(j, "size");
  // Filled by position: the modification time comes first, though "changed_ns" sorts first in the
  // text.
  f.exactTimes = {requiredInt(j, "modified_ns"), requiredInt(j, "changed_ns")};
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
  // An empty grid is written as [] and reads back as present but empty, so it stays distinct from
  // an absent one.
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
  // The parser stores 5 as unsigned, -5 as signed and 5.0 as floating point, so only the first
  // form passes.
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
      // Checked while still 64 bits wide: narrowed unchecked, 40000 would become -25536.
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
  // A kind this code does not know fails the decoding; no default stands in for it.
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
  // The order of these assignments does not affect the text, as nlohmann's default object keeps
  // its keys sorted. The direct writer has no such help.
  json j = json::object();
  j["created"] = encodeDate(r.created);
  j["id"] = r.id;
  j["scope"] = r.scope;
  j["scanned"] = r.scanned;
  j["groups"] = std::move(groups);
  if (r.rules) j["rules"] = *r.rules;
  return j;
}

// All or nothing: an error in a single photo of any group passes up through here, and no partial
// scan is returned.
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

namespace {

// The text form below writes each object's keys in the sorted order the document form dumps
// them in, so both give the same bytes.

void writePhotoFile(JsonWriter& w, const PhotoFile& f) {
  w.raw("{");
  // `true` marks the object's first key, which takes no comma before it.
  w.key("changed_ns", true);
  w.integer(f.exactTimes.changedNs);
  w.key("device");
  w.integer(f.device);
  w.key("inode");
  w.integer(f.inode);
  w.key("modified_ns");
  w.integer(f.exactTimes.modifiedNs);
  w.key("path");
  w.string(f.path);
  w.key("size");
  w.integer(f.size);
  w.raw("}");
}

void writePhotoAsset(JsonWriter& w, const PhotoAsset& a) {
  w.raw("{");
  // Tracked at run time because the leading keys are optional: a photo without bytes, chroma,
  // created or dhash starts at "favorite", and that key must then go without a comma.
  bool first = true;
  // `"k":`, with the comma every key but the object's first needs.
  const auto key = [&](std::string_view k) {
    w.key(k, first);
    first = false;
  };
  if (a.bytes) {
    key("bytes");
    w.integer(*a.bytes);
  }
  if (a.chroma) {
    key("chroma");
    w.raw("[");
    for (std::size_t i = 0; i < a.chroma->size(); ++i) {
      if (i) w.out += ',';
      w.integer(int64_t{(*a.chroma)[i]});
    }
    w.out += ']';
  }
  if (a.created) {
    key("created");
    w.date(*a.created);
  }
  if (a.dhash) {
    key("dhash");
    w.integer(*a.dhash);
  }
  key("favorite");
  w.boolean(a.favorite);
  // "file" goes before "filename" because a key that is a prefix of another sorts ahead of it.
  if (a.file) {
    key("file");
    writePhotoFile(w, *a.file);
  }
  key("filename");
  w.string(a.filename);
  key("height");
  w.integer(a.height);
  key("id");
  w.string(a.id);
  key("width");
  w.integer(a.width);
  w.raw("}");
}

// The keys stand in byte order, "keeper" before "kind" because e precedes i. Moving one would make
// this text differ from the dumped document.
void writePhotoGroup(JsonWriter& w, const PhotoGroup& g) {
  w.raw("{");
  w.key("id", true);
  w.integer(g.id);
  w.key("keeper");
  writePhotoAsset(w, g.keeper);
  w.key("kind");
  w.string(rawValue(g.kind));
  w.key("others");
  w.array(g.others, writePhotoAsset);
  w.raw("}");
}

void writePhotoScan(JsonWriter& w, const PhotoScanResult& r) {
  w.raw("{");
  w.key("created", true);
  w.date(r.created);
  w.key("groups");
  w.array(r.groups, writePhotoGroup);
  w.key("id");
  w.string(r.id);
  // Left out when absent, as in encode. It can never be the first key, so it needs no tracking of
  // commas.
  if (r.rules) {
    w.key("rules");
    w.integer(*r.rules);
  }
  w.key("scanned");
  w.integer(r.scanned);
  w.key("scope");
  w.string(r.scope);
  w.raw("}");
}

}  // namespace

// No sink is set here, so the whole text gathers in the writer and is moved out to the caller.
std::string photoScanRecord(const PhotoScanResult& r) {
  JsonWriter w;
  writePhotoScan(w, r);
  return std::move(w.out);
}

void writePhotoScanRecord(const PhotoScanResult& r,
                          const std::function<void(std::string_view)>& sink) {
  JsonWriter w;
  w.sink = sink;
  // A drain comes at the start of a value: one stretch plus one photo, rarely more.
  w.out.reserve(JsonWriter::kDrainBytes + 16 * 1024);
  writePhotoScan(w, r);
  // Drains come at the start of a value, so the closing brackets at least are still held when
  // writing ends. Without this call the sink would miss the end of the record.
  w.finish();
}

PhotoScanResult readPhotoScanRecord(const std::string& text) {
  return decodePhotoScan(parse(text));
}

}  // namespace zwil::codec
