// Reading stored scans and journals straight from their text into records. A scan of many files
// is mostly FileEntry objects; building the JSON document first cost six times the time and three
// times the memory of the records themselves. The rules are those of the document decoders over
// nlohmann's strict parser: the same texts are accepted, with one exception kept on purpose: a
// key given twice in one object is taken last-wins only when every occurrence is itself valid.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/Store/JsonReader.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::codec {

namespace {

// Typed reads. A null value is a missing one (the document rules); absent means "null".

std::optional<std::string> optString(JsonReader& r) {
  // Once isNull holds, nothing more is read for this value, so callers must not try to read it
  // again.
  if (r.isNull()) return std::nullopt;
  return r.string();
}

// Accepts the same numbers as requiredInt: 7 and 7.0 both give 7, while 7.5 fails, and so does
// 9223372036854775808, one past the signed maximum.
std::optional<int64_t> optInt(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  switch (n.kind) {
    case JsonNumber::Kind::integer: return n.i;
    case JsonNumber::Kind::unsigned_:
      if (n.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        r.fail("integer out of range");
      return static_cast<int64_t>(n.u);
    case JsonNumber::Kind::floating:
      if (std::trunc(n.d) == n.d && std::fabs(n.d) < 9.2e18) return static_cast<int64_t>(n.d);
      r.fail("not an integer");
  }
  return std::nullopt;
}

// Stricter than optInt about form, as a whole floating value such as 5.0 is refused along with
// negative integers. Values above the signed maximum are kept, since the full 64 bits are allowed.
std::optional<uint64_t> optUnsigned(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  if (n.kind == JsonNumber::Kind::unsigned_) return n.u;
  if (n.kind == JsonNumber::Kind::integer && n.i >= 0) return static_cast<uint64_t>(n.i);
  r.fail("not an unsigned integer");
  return std::nullopt;
}

// The result stays in milliseconds, and callers turn it into a Date with dateFromMillis. Integers
// beyond 2^53 may be rounded here, as they are by get<double> in decodeDate.
std::optional<double> optDate(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  JsonNumber n = r.number();
  switch (n.kind) {
    case JsonNumber::Kind::integer: return static_cast<double>(n.i);
    case JsonNumber::Kind::unsigned_: return static_cast<double>(n.u);
    case JsonNumber::Kind::floating: return n.d;
  }
  return std::nullopt;
}

std::optional<bool> optBool(JsonReader& r) {
  if (r.isNull()) return std::nullopt;
  return r.boolean();
}

// The key argument is the whole failure text, so callers pass "missing key size" and not just
// "size". The code relies on fail not returning, since reading an empty optional would be
// undefined. The reference points into the optional and lives no longer than it does.
template <typename T>
const T& need(const std::optional<T>& v, JsonReader& r, const char* key) {
  if (!v) r.fail(key);
  return *v;
}

std::vector<std::string> strings(JsonReader& r) {
  std::vector<std::string> out;
  r.array([&] {
    // A null element is an error here, unlike a null member, which counts as missing.
    if (r.next() != '"') r.fail("not a string in a list");
    out.push_back(r.string());
  });
  return out;
}

// Keys may come in any order, so each value waits in a local until the object has ended; only then
// are presence and range checked and the entry filled. Unknown keys are skipped. When a key is
// repeated the last one counts, and a final null makes it missing again.
FileEntry readFile(JsonReader& r) {
  std::optional<std::string> path, kind, cloud;
  std::optional<int64_t> size, device;
  uint64_t inode = 0;
  // Presence is tracked apart from the value, because 0 is an accepted inode and cannot stand for
  // a missing one.
  bool hasInode = false;
  std::optional<double> created, modified;
  std::optional<bool> local;
  r.object([&](const std::string& k) {
    if (k == "path") {
      path = optString(r);
    } else if (k == "size") {
      size = optInt(r);
    } else if (k == "inode") {
      hasInode = !r.isNull();
      // This leaves only the callback for the current key; the object is read on.
      if (!hasInode) return;
      JsonNumber n = r.number();
      if (n.kind == JsonNumber::Kind::unsigned_) inode = n.u;
      else if (n.kind == JsonNumber::Kind::integer && n.i >= 0) inode = static_cast<uint64_t>(n.i);
      else r.fail("inode must be an unsigned integer");
    } else if (k == "device") {
      device = optInt(r);
    } else if (k == "created") {
      created = optDate(r);
    } else if (k == "modified") {
      modified = optDate(r);
    } else if (k == "kind") {
      kind = optString(r);
    } else if (k == "cloudSync") {
      cloud = optString(r);
    } else if (k == "localVolume") {
      local = optBool(r);
    } else {
      r.skip();
    }
  });
  FileEntry e;
  if (!path) r.fail("missing key path");
  // Moved directly, since need returns a const reference and would force a copy of the string.
  e.path = std::move(*path);
  e.size = need(size, r, "missing key size");
  if (!hasInode) r.fail("missing key inode");
  e.inode = inode;
  int64_t dev = need(device, r, "missing key device");
  // The value was read as 64 bits and must fit into 32: 2147483647 passes, while 2147483648 fails
  // here instead of wrapping to a negative device in the cast.
  if (dev < std::numeric_limits<int32_t>::min() || dev > std::numeric_limits<int32_t>::max())
    r.fail("device out of range");
  e.device = static_cast<int32_t>(dev);
  e.created = dateFromMillis(need(created, r, "missing key created"));
  e.modified = dateFromMillis(need(modified, r, "missing key modified"));
  auto k = kindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown kind");
  e.kind = *k;
  // The one member that may be absent or null; the entry then simply holds no value for it.
  e.cloudSync = std::move(cloud);
  e.localVolume = need(local, r, "missing key localVolume");
  return e;
}

// Collects first and checks afterwards, as readFile does, and uses readFile for the keeper and for
// each of the others. An empty "others" array is accepted and gives a group with no others, while
// a missing or null one fails.
DupGroup readGroup(JsonReader& r) {
  std::optional<int64_t> id;
  std::optional<std::string> kind, reason;
  std::optional<FileEntry> keeper;
  std::optional<std::vector<FileEntry>> others;
  r.object([&](const std::string& k) {
    if (k == "id") {
      id = optInt(r);
    } else if (k == "kind") {
      kind = optString(r);
    } else if (k == "keeper") {
      if (r.isNull()) keeper.reset();
      else keeper = readFile(r);
    } else if (k == "others") {
      if (r.isNull()) {
        others.reset();
        return;
      }
      // Starts a fresh list, so a repeated key replaces the earlier files instead of adding to
      // them.
      others.emplace();
      r.array([&] { others->push_back(readFile(r)); });
    } else if (k == "reason") {
      reason = optString(r);
    } else {
      r.skip();
    }
  });
  DupGroup g;
  g.id = need(id, r, "missing key id");
  auto k = groupKindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown group kind");
  g.kind = *k;
  if (!keeper) r.fail("missing key keeper");
  g.keeper = std::move(*keeper);
  if (!others) r.fail("missing key others");
  g.others = std::move(*others);
  if (!reason) r.fail("missing key reason");
  g.reason = std::move(*reason);
  return g;
}

// Lenient like decodeWalkStats: a missing or null key is 0 or empty.
WalkStats readStats(JsonReader& r) {
  WalkStats s;
  // The two arrays are matched by position: a name found at kCounters[i] is stored through
  // counters[i]. A new counter must therefore go into the same place in both, or values would land
  // in the wrong member.
  int64_t* counters[] = {&s.files,           &s.skippedHidden,     &s.skippedPackages,
                         &s.skippedSymlinks, &s.skippedCloudOnly,  &s.skippedUnreadable,
                         &s.hardlinks,       &s.skippedProjects,   &s.skippedExcluded};
  static constexpr std::string_view kCounters[] = {
      "files",      "skippedHidden",     "skippedPackages", "skippedSymlinks", "skippedCloudOnly",
      "skippedUnreadable", "hardlinks", "skippedProjects", "skippedExcluded"};
  r.object([&](const std::string& k) {
    for (std::size_t i = 0; i < std::size(kCounters); ++i)
      if (k == kCounters[i]) {
        *counters[i] = optInt(r).value_or(0);
        return;
      }
    std::vector<std::string>* list = k == "unreadableFolders" ? &s.unreadableFolders
                                     : k == "projectFolders"  ? &s.projectFolders
                                     : k == "missingRoots"    ? &s.missingRoots
                                                              : nullptr;
    if (!list) {
      r.skip();
    } else if (r.isNull()) {
      // Drops what an earlier occurrence of the key may have stored, so that a final null counts
      // as an empty list.
      list->clear();
    } else {
      *list = strings(r);
    }
  });
  return s;
}

}  // namespace

// Makes one pass over the top-level object, handing each group to readGroup and the statistics to
// readStats, so no JSON document is built. The groups gather in a local and are moved into the
// result at the end, which spares a copy of all their file entries.
ScanResult readScanText(std::string_view text) {
  JsonReader r(text);
  std::optional<std::string> id;
  std::optional<double> created;
  std::optional<std::vector<std::string>> roots;
  std::optional<std::vector<DupGroup>> groups;
  std::optional<WalkStats> stats;
  r.object([&](const std::string& k) {
    if (k == "id") {
      id = optString(r);
    } else if (k == "created") {
      created = optDate(r);
    } else if (k == "roots") {
      if (r.isNull()) roots.reset();
      else roots = strings(r);
    } else if (k == "groups") {
      if (r.isNull()) {
        groups.reset();
        return;
      }
      groups.emplace();
      r.array([&] { groups->push_back(readGroup(r)); });
    } else if (k == "stats") {
      if (r.isNull()) stats.reset();
      else stats = readStats(r);
    } else {
      r.skip();
    }
  });
  // Called before the checks for missing keys, so what it rejects is reported ahead of them.
  r.finish();
  ScanResult result;
  if (!id) r.fail("missing key id");
  result.id = std::move(*id);
  result.created = dateFromMillis(need(created, r, "missing key created"));
  if (!roots) r.fail("missing key roots");
  result.roots = std::move(*roots);
  if (!groups) r.fail("missing key groups");
  result.groups = std::move(*groups);
  // The "stats" key itself is required although everything inside it is optional: {} gives zeros
  // and empty lists, while no key at all fails.
  if (!stats) r.fail("missing key stats");
  result.stats = std::move(*stats);
  return result;
}

// Requires id, created, moves and undone, so a text that ends before one of them is refused. An
// empty moves array is enough.
ZwilStore::Journal readJournalText(std::string_view text) {
  JsonReader r(text);
  std::optional<std::string> id;
  std::optional<double> created;
  std::optional<std::vector<ZwilStore::Move>> moves;
  std::optional<bool> undone;
  r.object([&](const std::string& k) {
    if (k == "id") {
      id = optString(r);
    } else if (k == "created") {
      created = optDate(r);
    } else if (k == "undone") {
      undone = optBool(r);
    } else if (k == "moves") {
      if (r.isNull()) {
        moves.reset();
        return;
      }
      moves.emplace();
      r.array([&] {
        // Declared inside the callback so that each move starts with nothing set; otherwise a move
        // lacking a key would take over the value of the one before it.
        std::optional<std::string> original, trashed;
        std::optional<int64_t> size, device;
        std::optional<uint64_t> inode;
        r.object([&](const std::string& mk) {
          if (mk == "original") original = optString(r);
          else if (mk == "trashed") trashed = optString(r);
          else if (mk == "size") size = optInt(r);
          else if (mk == "device") device = optInt(r);
          else if (mk == "inode") inode = optUnsigned(r);
          else r.skip();
        });
        // Only these three are needed; a move without device or inode is accepted and keeps them
        // absent.
        if (!original || !trashed || !size) r.fail("incomplete move");
        if (device && (*device < std::numeric_limits<int32_t>::min() ||
                       *device > std::numeric_limits<int32_t>::max()))
          r.fail("device out of range");
        // Narrowed only after the range check, and left empty when no device was given, so that
        // absence is not confused with device 0.
        std::optional<int32_t> shortDevice;
        if (device) shortDevice = static_cast<int32_t>(*device);
        // The values reach the move by position, so their order here must follow that of its
        // members.
        moves->push_back({std::move(*original), std::move(*trashed), *size, shortDevice, inode});
      });
    } else {
      r.skip();
    }
  });
  r.finish();
  if (!id || !created || !moves || !undone) r.fail("incomplete journal");
  // Built whole: a default Journal would make a fresh id only to replace it.
  return ZwilStore::Journal{std::move(*id), dateFromMillis(*created), std::move(*moves), *undone};
}

}  // namespace zwil::codec
