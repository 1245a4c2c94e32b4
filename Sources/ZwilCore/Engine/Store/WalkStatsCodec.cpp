/*
 * Turns walk statistics into a JSON document and back, and also reads them straight from a text
 * reader. Tables pairing each key with a member pointer drive the writer and both readers, so
 * plain counters and lists need no code of their own. Folders that were not checked are written
 * twice, as objects with a reason and as plain lines; on reading, the objects win whenever their
 * key holds a value. The two readers apply the same defaults, so a change to one needs its
 * counterpart in the other.
 */
#include "ZwilCore/Engine/Store/WalkStatsCodec.h"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Walk/UncheckedFolders.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::codec {

using nlohmann::json;

namespace {

// The keys, one table for both forms.
struct Counter {
  const char* key;
  // A pointer to member, so s.*c.member reaches the field in whichever WalkStats is being read or
  // written.
  int64_t WalkStats::*member;
};
constexpr Counter kCounters[] = {{"files", &WalkStats::files},
                                 {"skippedHidden", &WalkStats::skippedHidden},
                                 {"skippedPackages", &WalkStats::skippedPackages},
                                 {"skippedSymlinks", &WalkStats::skippedSymlinks},
                                 {"skippedCloudOnly", &WalkStats::skippedCloudOnly},
                                 {"skippedUnreadable", &WalkStats::skippedUnreadable},
                                 {"hardlinks", &WalkStats::hardlinks},
                                 {"skippedProjects", &WalkStats::skippedProjects},
                                 {"skippedExcluded", &WalkStats::skippedExcluded}};

struct List {
  const char* key;
  std::vector<std::string> WalkStats::*member;
};
constexpr List kLists[] = {{"projectFolders", &WalkStats::projectFolders},
                           {"missingRoots", &WalkStats::missingRoots}};

// The folders not checked, each with its reason; and the same folders as the tool's lines, which
// is all that scans stored before the reasons were kept (and what such a version still reads).
constexpr const char* kUnchecked = "uncheckedFolders";
constexpr const char* kUncheckedLines = "unreadableFolders";
constexpr const char* kPath = "path";
constexpr const char* kReason = "reason";

using Reason = UncheckedFolder::Reason;
// These codes are stored in records: renaming one would make records already written read as
// "unreadable".
constexpr std::pair<Reason, const char*> kReasons[] = {{Reason::unreadable, "unreadable"},
                                                       {Reason::removed, "removed"},
                                                       {Reason::undecodable, "undecodable"},
                                                       {Reason::tooLong, "tooLong"},
                                                       {Reason::tooManyOpen, "tooManyOpen"}};
// Raising the number of reasons without adding a row here stops the build.
static_assert(std::size(kReasons) == UncheckedFolder::kReasons, "a code for every reason");

const char* reasonCode(Reason reason) {
  for (const auto& [r, code] : kReasons)
    if (r == reason) return code;
  // Reached only for a value without a row in the table; reasonOf falls back to the same reason.
  return "unreadable";
}

// A reason a later version may add reads as the plain one.
Reason reasonOf(std::string_view code) {
  for (const auto& [r, known] : kReasons)
    if (code == known) return r;
  return Reason::unreadable;
}

std::vector<std::string> linesOf(const std::vector<UncheckedFolder>& folders) {
  std::vector<std::string> lines;
  lines.reserve(folders.size());
  for (const UncheckedFolder& f : folders) lines.push_back(uncheckedFolderLine(f));
  return lines;
}

std::vector<UncheckedFolder> foldersOfLines(const std::vector<std::string>& lines) {
  std::vector<UncheckedFolder> folders;
  folders.reserve(lines.size());
  for (const std::string& line : lines) folders.push_back(uncheckedFolderOfLine(line));
  return folders;
}

// Lenient about absence only: a missing or null key gives 0, while a present one goes through
// requiredInt, so 3.0 reads as 3 and the string "3" throws.
int64_t counter(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0;
  return requiredInt(j, key);
}

// The leniency covers the key, not its elements: a null inside the array throws like any other
// value that is no string.
std::vector<std::string> list(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_array()) throw CodecError(std::string("not an array: ") + key);
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) throw CodecError(std::string("not a string in ") + key);
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::vector<UncheckedFolder> uncheckedFolders(const json& j) {
  // The lines are read, and must be of their type, whether or not the folders are.
  std::vector<std::string> lines = list(j, kUncheckedLines);
  auto it = j.find(kUnchecked);
  // Only a missing or null key falls back to the lines. An empty array is an answer in itself and
  // gives no folders, even when lines are stored beside it.
  if (it == j.end() || it->is_null()) return foldersOfLines(lines);
  if (!it->is_array()) throw CodecError(std::string("not an array: ") + kUnchecked);
  std::vector<UncheckedFolder> out;
  for (const auto& v : *it) {
    requireObject(v);
    // Sets the path alone, so the reason keeps its declared default unless the object names one.
    UncheckedFolder folder{requiredString(v, kPath)};
    auto reason = v.find(kReason);
    if (reason != v.end() && !reason->is_null())
      folder.reason = reasonOf(requiredString(v, kReason));
    out.push_back(std::move(folder));
  }
  return out;
}

// The path may come before or after the reason, so its presence is checked only once the object
// has ended.
UncheckedFolder readUncheckedFolder(JsonReader& r) {
  std::optional<std::string> path;
  UncheckedFolder folder;
  r.object([&](const std::string& k) {
    if (k == kPath) path = optString(r);
    else if (k == kReason) folder.reason = reasonOf(optString(r).value_or(""));
    else r.skip();
  });
  folder.path = need(path, r, "missing key: path");
  return folder;
}

}  // namespace

json encode(const WalkStats& s) {
  json j = json::object();
  for (const auto& c : kCounters) j[c.key] = s.*c.member;
  for (const auto& l : kLists) j[l.key] = s.*l.member;
  json folders = json::array();
  // nlohmann turns a braced list of pairs that each begin with a string into an object, so each
  // folder becomes one with a path and a reason.
  for (const UncheckedFolder& f : s.unreadableFolders)
    folders.push_back({{kPath, f.path}, {kReason, reasonCode(f.reason)}});
  j[kUnchecked] = std::move(folders);
  // Derived from the same folders as the objects above, which keeps the two stored forms in step.
  j[kUncheckedLines] = linesOf(s.unreadableFolders);
  return j;
}

WalkStats decodeWalkStats(const json& j) {
  requireObject(j);
  WalkStats s;
  for (const auto& c : kCounters) s.*c.member = counter(j, c.key);
  for (const auto& l : kLists) s.*l.member = list(j, l.key);
  s.unreadableFolders = uncheckedFolders(j);
  return s;
}

// The statistics are small: the document form keeps the writing in one place.
void writeWalkStats(JsonWriter& w, const WalkStats& s) { w.raw(dump(encode(s))); }

// Counters and plain lists go into the result as their keys turn up. The two forms of the
// unchecked folders are held apart until the end, because either may come first and the choice
// depends on whether the objects were there.
WalkStats readWalkStats(JsonReader& r) {
  WalkStats s;
  std::optional<std::vector<UncheckedFolder>> folders;
  std::vector<std::string> lines;
  r.object([&](const std::string& k) {
    if (k == kUnchecked) {
      if (r.isNull()) {
        folders.reset();
        return;
      }
      // Marks the key as present even when the array is empty, and discards the folders of an
      // earlier occurrence.
      folders.emplace();
      r.array([&] { folders->push_back(readUncheckedFolder(r)); });
      return;
    }
    if (k == kUncheckedLines) {
      lines = r.isNull() ? std::vector<std::string>() : readStrings(r);
      return;
    }
    for (const auto& c : kCounters)
      if (k == c.key) {
        // Null gives 0, which also overrides a number read from an earlier occurrence of the key.
        s.*c.member = optInt(r).value_or(0);
        return;
      }
    for (const auto& l : kLists)
      if (k == l.key) {
        if (r.isNull()) (s.*l.member).clear();
        else s.*l.member = readStrings(r);
        return;
      }
    r.skip();
  });
  // The same choice as in uncheckedFolders: with two lines and an empty array of objects the
  // result is empty, and with the lines alone it has two folders.
  s.unreadableFolders = folders ? std::move(*folders) : foldersOfLines(lines);
  return s;
}

}  // namespace zwil::codec
