/*
 * Converts a FileEntry to and from stored JSON, through a document (encode, decodeFileEntry) or
 * directly as text (writeFileEntry, readFileEntry). Both readers share setExactTimes for the
 * paired times and refuse a device number too large for its field or a kind they do not know. The
 * text writer lays out its keys in sorted order by hand to match the document, so a new key has to
 * go in at its sorted place.
 */
#include "ZwilCore/Engine/Store/FileEntryCodec.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys, in the sorted order the text form writes them.
constexpr char kChangedNs[] = "changed_ns";
constexpr char kCloudSync[] = "cloudSync";
constexpr char kCreated[] = "created";
constexpr char kDevice[] = "device";
constexpr char kInode[] = "inode";
constexpr char kKind[] = "kind";
constexpr char kLocalVolume[] = "localVolume";
constexpr char kModified[] = "modified";
constexpr char kModifiedNs[] = "modified_ns";
constexpr char kPath[] = "path";
constexpr char kSize[] = "size";

// The exact times come as a pair, or not at all (scans saved before they were recorded).
void setExactTimes(FileEntry& e, const std::optional<int64_t>& modified,
                   const std::optional<int64_t>& changed) {
  if (modified.has_value() != changed.has_value())
    throw CodecError("modified_ns and changed_ns go together");
  // Both are present or both absent by now, so testing one is enough to read the two.
  if (modified) e.exactTimes = platform::ExactTimes{*modified, *changed};
}

}  // namespace

json encode(const FileEntry& e) {
  json j = {{kPath, e.path},
            {kSize, e.size},
            {kInode, e.inode},
            {kDevice, e.device},
            {kCreated, encodeDate(e.created)},
            {kModified, encodeDate(e.modified)},
            {kKind, rawValue(e.kind)},
            {kLocalVolume, e.localVolume}};
  // An absent value leaves the key out; no null is written.
  if (e.cloudSync) j[kCloudSync] = *e.cloudSync;
  if (e.exactTimes) {
    j[kModifiedNs] = e.exactTimes->modifiedNs;
    j[kChangedNs] = e.exactTimes->changedNs;
  }
  return j;
}

FileEntry decodeFileEntry(const json& j) {
  FileEntry e;
  e.path = requiredString(j, kPath);
  e.size = requiredInt(j, kSize);
  e.inode = requiredUnsigned(j, kInode);
  int64_t device = requiredInt(j, kDevice);
  // Checked before the cast, which would otherwise turn a large number into a different device:
  // 2147483648 is refused, not stored as a negative number.
  if (!fitsInt32(device)) throw CodecError("device out of range");
  e.device = static_cast<int32_t>(device);
  e.created = decodeDate(required(j, kCreated));
  e.modified = decodeDate(required(j, kModified));
  auto kind = kindFromRaw(requiredString(j, kKind));
  if (!kind) throw CodecError("unknown kind");
  e.kind = *kind;
  // Missing and null both leave the field absent, while a value of another type is an error and
  // not ignored.
  auto cloud = j.find(kCloudSync);
  if (cloud != j.end() && !cloud->is_null()) {
    if (!cloud->is_string()) throw CodecError("cloudSync must be a string");
    e.cloudSync = cloud->get<std::string>();
  }
  e.localVolume = requiredBool(j, kLocalVolume);
  setExactTimes(e, optionalInt(j, kModifiedNs), optionalInt(j, kChangedNs));
  return e;
}

// The optional keys sort in among the required ones: changed_ns and cloudSync come before created,
// and modified_ns directly after modified. That is why the two exact times are written in separate
// places.
void writeFileEntry(JsonWriter& w, const FileEntry& e) {
  w.raw("{");
  if (e.exactTimes) {
    w.key(kChangedNs, true);
    w.integer(e.exactTimes->changedNs);
  }
  if (e.cloudSync) {
    // The flag marks the first key of the object, and exactly one key may carry it. With exact
    // times that is changed_ns; with cloudSync but no times it is cloudSync; with neither it is
    // created.
    w.key(kCloudSync, !e.exactTimes.has_value());
    w.string(*e.cloudSync);
  }
  w.key(kCreated, !e.exactTimes.has_value() && !e.cloudSync);
  w.date(e.created);
  w.key(kDevice);
  w.integer(e.device);
  w.key(kInode);
  w.integer(e.inode);
  w.key(kKind);
  w.string(rawValue(e.kind));
  w.key(kLocalVolume);
  w.boolean(e.localVolume);
  w.key(kModified);
  w.date(e.modified);
  if (e.exactTimes) {
    w.key(kModifiedNs);
    w.integer(e.exactTimes->modifiedNs);
  }
  w.key(kPath);
  w.string(e.path);
  w.key(kSize);
  w.integer(e.size);
  w.raw("}");
}

// Values are gathered as optionals while the keys go by, then checked and moved into the entry
// once the object has ended. A repeated key overwrites the earlier value, and a null clears it, so
// a required key whose last value is null counts as missing.
FileEntry readFileEntry(JsonReader& r) {
  std::optional<std::string> path, kind, cloud;
  std::optional<int64_t> size, device, modifiedNs, changedNs;
  std::optional<uint64_t> inode;
  std::optional<double> created, modified;
  std::optional<bool> local;
  r.object([&](const std::string& k) {
    if (k == kPath) {
      path = optString(r);
    } else if (k == kSize) {
      size = optInt(r);
    } else if (k == kInode) {
      inode = optUnsigned(r);
    } else if (k == kDevice) {
      device = optInt(r);
    } else if (k == kCreated) {
      created = optDate(r);
    } else if (k == kModified) {
      modified = optDate(r);
    } else if (k == kKind) {
      kind = optString(r);
    } else if (k == kCloudSync) {
      cloud = optString(r);
    } else if (k == kLocalVolume) {
      local = optBool(r);
    } else if (k == kModifiedNs) {
      modifiedNs = optInt(r);
    } else if (k == kChangedNs) {
      changedNs = optInt(r);
    } else {
      r.skip();
    }
  });
  FileEntry e;
  // Tested here and not with need(), whose const reference would make the move below a copy.
  if (!path) r.fail("missing key path");
  e.path = std::move(*path);
  e.size = need(size, r, "missing key size");
  e.inode = need(inode, r, "missing key inode");
  int64_t dev = need(device, r, "missing key device");
  if (!fitsInt32(dev)) r.fail("device out of range");
  e.device = static_cast<int32_t>(dev);
  e.created = dateFromMillis(need(created, r, "missing key created"));
  e.modified = dateFromMillis(need(modified, r, "missing key modified"));
  auto k = kindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown kind");
  e.kind = *k;
  // May be absent, and is then passed on as absent without an error.
  e.cloudSync = std::move(cloud);
  e.localVolume = need(local, r, "missing key localVolume");
  // Fails through the reader, as the other checks here do; setExactTimes makes the same test, but
  // after this one it can only store the pair or leave it out.
  if (modifiedNs.has_value() != changedNs.has_value())
    r.fail("modified_ns and changed_ns go together");
  setExactTimes(e, modifiedNs, changedNs);
  return e;
}

}  // namespace zwil::codec
