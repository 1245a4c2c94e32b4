#include "ZwilCore/Engine/Store/JournalCodec.h"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/JsonReader.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys of a journal, in sorted order.
constexpr char kCreated[] = "created";
constexpr char kEndedEarly[] = "endedEarly";
constexpr char kId[] = "id";
constexpr char kMoves[] = "moves";
constexpr char kUndone[] = "undone";
// The keys of a move.
constexpr char kDevice[] = "device";
constexpr char kDone[] = "done";
constexpr char kInode[] = "inode";
constexpr char kOriginal[] = "original";
constexpr char kSize[] = "size";
constexpr char kTrashDevice[] = "trash_device";
constexpr char kTrashInode[] = "trash_inode";
constexpr char kTrashed[] = "trashed";
constexpr char kTrashedChangedNs[] = "trashed_changed_ns";
constexpr char kTrashedModifiedNs[] = "trashed_modified_ns";
// The same times under the names this build wrote them before: read, never written.
constexpr char kFormerChanged[] = "changed";
constexpr char kFormerModified[] = "modified";

// The times in the Trash come as a pair, under the present names or else the former ones; a
// lone half is none (undo then takes no item by its times).
std::optional<platform::ExactTimes> trashedTimes(const std::optional<int64_t>& modified,
                                                 const std::optional<int64_t>& changed,
                                                 const std::optional<int64_t>& formerModified,
                                                 const std::optional<int64_t>& formerChanged) {
  if (modified && changed) return platform::ExactTimes{*modified, *changed};
  if (formerModified && formerChanged) return platform::ExactTimes{*formerModified, *formerChanged};
  return std::nullopt;
}

}  // namespace

json encode(const CleanupMove& m) {
  json j = {{kOriginal, m.original}, {kTrashed, m.trashed}, {kSize, m.size}};
  if (m.device) j[kDevice] = *m.device;
  if (m.inode) j[kInode] = *m.inode;
  if (m.done) j[kDone] = true;
  if (m.trashedTimes) {
    j[kTrashedModifiedNs] = m.trashedTimes->modifiedNs;
    j[kTrashedChangedNs] = m.trashedTimes->changedNs;
  }
  if (m.trashDevice) j[kTrashDevice] = *m.trashDevice;
  if (m.trashInode) j[kTrashInode] = *m.trashInode;
  return j;
}

CleanupMove decodeMove(const json& j) {
  CleanupMove m;
  m.original = requiredString(j, kOriginal);
  m.trashed = requiredString(j, kTrashed);
  m.size = requiredInt(j, kSize);
  if (auto d = j.find(kDevice); d != j.end() && !d->is_null()) {
    const int64_t device = requiredInt(j, kDevice);
    if (!fitsInt32(device)) throw CodecError("out of range: device");
    m.device = static_cast<int32_t>(device);
  }
  if (auto i = j.find(kInode); i != j.end() && !i->is_null()) m.inode = requiredUnsigned(j, kInode);
  if (auto d = j.find(kDone); d != j.end() && !d->is_null()) m.done = requiredBool(j, kDone);
  m.trashedTimes =
      trashedTimes(optionalInt(j, kTrashedModifiedNs), optionalInt(j, kTrashedChangedNs),
                   optionalInt(j, kFormerModified), optionalInt(j, kFormerChanged));
  if (auto t = j.find(kTrashDevice); t != j.end() && !t->is_null())
    m.trashDevice = requiredUnsigned(j, kTrashDevice);
  if (auto t = j.find(kTrashInode); t != j.end() && !t->is_null())
    m.trashInode = requiredUnsigned(j, kTrashInode);
  return m;
}

json encode(const CleanupJournal& j) {
  json moves = json::array();
  for (const auto& m : j.moves) moves.push_back(encode(m));
  json out = {{kId, j.id},
              {kCreated, encodeDate(j.created)},
              {kMoves, std::move(moves)},
              {kUndone, j.undone}};
  if (j.endedEarly) out[kEndedEarly] = true;
  return out;
}

CleanupJournal decodeJournal(const json& j) {
  CleanupJournal journal;
  journal.id = requiredString(j, kId);
  journal.created = decodeDate(required(j, kCreated));
  const json& moves = required(j, kMoves);
  if (!moves.is_array()) throw CodecError("not an array: moves");
  for (const auto& m : moves) journal.moves.push_back(decodeMove(m));
  journal.undone = requiredBool(j, kUndone);
  if (auto e = j.find(kEndedEarly); e != j.end() && !e->is_null())
    journal.endedEarly = requiredBool(j, kEndedEarly);
  return journal;
}

std::string moveRecord(const CleanupMove& m) { return dump(encode(m)); }

void journalHead(std::string& out, const CleanupJournal& journal) {
  const std::string created = dump(encodeDate(journal.created));
  const std::string id = dump(json(journal.id));
  out.clear();
  out += "{\"";
  out += kCreated;
  out += "\":" + created + ",\"";
  if (journal.endedEarly) {
    out += kEndedEarly;
    out += "\":true,\"";
  }
  out += kId;
  out += "\":" + id + ",\"";
  out += kMoves;
  out += "\":[";
}

std::string journalTail(bool undone) {
  std::string out = "],\"";
  out += kUndone;
  out += "\":";
  out += undone ? "true" : "false";
  out += '}';
  return out;
}

void journalRecord(std::string& out, const CleanupJournal& journal, std::string_view moves) {
  journalHead(out, journal);
  out.reserve(out.size() + moves.size() + 20);
  out += moves;
  out += journalTail(journal.undone);
}

namespace {

// With `unfinished`, a text that ends early anywhere after "moves" began (with "id" and
// "created" before it) is a journal of the moves read whole before its end, not undone: a
// cleanup still running, killed, or stopped by a full disk part way through the closing text.
// It ended early (moves may be missing) only when its end comes before the list of moves closes.
// Damage anywhere before the end fails as in a complete text.
CleanupJournal readJournal(std::string_view text, bool unfinished) {
  if (unfinished) {
    // A power loss can leave the end of a file that was being appended to as zero bytes.
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  }
  JsonReader r(text);
  std::optional<std::string> id;
  std::optional<double> created;
  std::optional<std::vector<CleanupMove>> moves;
  std::optional<bool> undone;
  bool endedEarly = false;
  bool movesBegun = false;
  bool movesClosed = false;
  const auto readMoves = [&] {
    r.array([&] {
      std::optional<std::string> original, trashed;
      std::optional<int64_t> size, device, modified, changed, formerModified, formerChanged;
      std::optional<uint64_t> inode, trashDevice, trashInode;
      std::optional<bool> done;
      r.object([&](const std::string& mk) {
        if (mk == kOriginal) original = optString(r);
        else if (mk == kTrashed) trashed = optString(r);
        else if (mk == kSize) size = optInt(r);
        else if (mk == kDevice) device = optInt(r);
        else if (mk == kInode) inode = optUnsigned(r);
        else if (mk == kDone) done = optBool(r);
        else if (mk == kTrashedModifiedNs) modified = optInt(r);
        else if (mk == kTrashedChangedNs) changed = optInt(r);
        else if (mk == kFormerModified) formerModified = optInt(r);
        else if (mk == kFormerChanged) formerChanged = optInt(r);
        else if (mk == kTrashDevice) trashDevice = optUnsigned(r);
        else if (mk == kTrashInode) trashInode = optUnsigned(r);
        else r.skip();
      });
      if (!original || !trashed || !size) r.fail("incomplete move");
      if (device && !fitsInt32(*device)) r.fail("device out of range");
      std::optional<int32_t> shortDevice;
      if (device) shortDevice = static_cast<int32_t>(*device);
      moves->push_back(
          {.original = std::move(*original),
           .trashed = std::move(*trashed),
           .size = *size,
           .device = shortDevice,
           .inode = inode,
           .done = done.value_or(false),
           .trashedTimes = trashedTimes(modified, changed, formerModified, formerChanged),
           .trashDevice = trashDevice,
           .trashInode = trashInode});
    });
  };
  try {
    r.object([&](const std::string& k) {
      if (k == kId) {
        id = optString(r);
      } else if (k == kCreated) {
        created = optDate(r);
      } else if (k == kUndone) {
        undone = optBool(r);
      } else if (k == kEndedEarly) {
        endedEarly = optBool(r).value_or(false);
      } else if (k == kMoves) {
        if (r.isNull()) {
          moves.reset();
          return;
        }
        moves.emplace();
        movesBegun = id && created;
        readMoves();
        movesClosed = true;
      } else {
        r.skip();
      }
    });
    r.finish();
  } catch (const CodecError&) {
    if (!unfinished || !movesBegun || !moves || !r.ended()) throw;
    // A text cut after its list of moves closed lists every move: it only lacks its last words
    // (a cleanup stopped by a full disk closes the list where it can).
    return CleanupJournal{.id = std::move(*id),
                          .created = dateFromMillis(*created),
                          .moves = std::move(*moves),
                          .undone = false,
                          .endedEarly = !movesClosed};
  }
  if (!id || !created || !moves || !undone) r.fail("incomplete journal");
  // Built whole: a default journal would make a fresh id only to replace it.
  return CleanupJournal{.id = std::move(*id),
                        .created = dateFromMillis(*created),
                        .moves = std::move(*moves),
                        .undone = *undone,
                        .endedEarly = endedEarly};
}

}  // namespace

CleanupJournal readJournalRecord(std::string_view text) { return readJournal(text, false); }

CleanupJournal readUnfinishedJournalRecord(std::string_view text) {
  return readJournal(text, true);
}

}  // namespace zwil::codec
