/*
 * Checks the figures derived from a scan's duplicate groups and the JSON text a scan is stored as.
 * The totals tests build small groups by hand and compare byte sums, file counts and cloud
 * warnings with worked numbers. The codec tests take a record through encode, dump, parse and
 * decode, and then hold two faster routes to the same text: scanRecord must equal the dumped
 * document byte for byte, and the pieces from writeScanRecord must join up to what scanRecord
 * returns. Both helpers below set fixed values, so expected results don't depend on the clock or
 * the disk.
 */
#include <algorithm>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Store/CodecChecks.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/JsonWriter.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "support/FileEntries.h"

using namespace zwil;
using nlohmann::json;

namespace {

FileEntry file(std::string path, int64_t size, FileEntry::Kind kind = FileEntry::Kind::other,
               std::optional<std::string> cloud = std::nullopt) {
  FileEntry e = testing_support::fileEntry(std::move(path), size, kind, std::move(cloud));
  e.modified = dateFromMillis(1700000000000);
  return e;
}

// The reason is always filled in here, so tests that need an empty one build the DupGroup
// directly.
DupGroup group(int64_t id, DupGroup::Kind kind, FileEntry keeper, std::vector<FileEntry> others) {
  return DupGroup{id, kind, std::move(keeper), std::move(others), "Kept: shortest path."};
}

}  // namespace

// With no groups the sums are 0 and the map has no entries at all, rather than a zero for each
// kind.
TEST(ScanResultTotals, EmptyScan) {
  ScanResult r;
  EXPECT_EQ(r.reclaimBytes(), 0);
  EXPECT_EQ(r.duplicateFiles(), 0);
  EXPECT_EQ(r.exactBytes(), 0);
  EXPECT_TRUE(r.bytesByKind().empty());
}

TEST(ScanResultTotals, KindsAndSimilarGroups) {
  using K = FileEntry::Kind;
  ScanResult r;
  r.groups.push_back(group(1, DupGroup::Kind::similar, file("/p/big.jpg", 3000, K::image),
                           {file("/p/small.jpg", 1000, K::image)}));
  // Only the other file's 1000 bytes can be reclaimed; the 3000-byte keeper stays. A similar group
  // adds to this total but not to exactBytes.
  EXPECT_EQ(r.reclaimBytes(), 1000);
  EXPECT_EQ(r.exactBytes(), 0);
  EXPECT_EQ(r.duplicateFiles(), 1);
  EXPECT_EQ(r.bytesByKind(), (std::map<K, int64_t>{{K::image, 1000}}));

  // Each other counts under its own kind, not the group's; keepers never count.
  r.groups.push_back(group(2, DupGroup::Kind::exact, file("/p/k.mov", 70, K::audio),
                           {file("/p/a.jpg", 5, K::image), file("/p/b.mov", 7, K::video)}));
  // 1000 from the similar group plus 5 and 7 from the exact one; exactBytes sees just the last
  // two, hence 12.
  EXPECT_EQ(r.reclaimBytes(), 1012);
  EXPECT_EQ(r.exactBytes(), 12);
  EXPECT_EQ(r.duplicateFiles(), 3);
  // The 70-byte keeper is the only audio file, so counting keepers by mistake would show up as an
  // extra audio entry. Images add up across groups: 1000 + 5.
  EXPECT_EQ(r.bytesByKind(), (std::map<K, int64_t>{{K::image, 1005}, {K::video, 7}}));
}

TEST(ScanResultTotals, HugeSumsSaturate) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  DupGroup g = group(1, DupGroup::Kind::exact, file("/k", max),
                     {file("/a", max), file("/b", max), file("/c", 1)});
  // A plain sum of max + max + 1 would overflow a signed integer, which is undefined behaviour, so
  // the total has to stop at max.
  EXPECT_EQ(g.reclaimBytes(), max);
  ScanResult r;
  // Each group is already at max, so adding the two must saturate as well, and so must the sum per
  // kind.
  r.groups = {g, g};
  EXPECT_EQ(r.reclaimBytes(), max);
  EXPECT_EQ(r.bytesByKind().at(FileEntry::Kind::other), max);
}

TEST(DupGroupDerived, PreselectedAndCloudWarning) {
  struct Case {
    const char* name;
    std::optional<std::string> keeper, first, second, expected;
  };
  // The order of lookup is the keeper first, then the others in their listed order; the first
  // cloud name found is the warning, and without one there is no value.
  const Case cases[] = {
      {"keeper wins over others", "Dropbox", "OneDrive", std::nullopt, "Dropbox"},
      {"first other that has one", std::nullopt, std::nullopt, "pCloud", "pCloud"},
      {"first of two others", std::nullopt, "Box", "pCloud", "Box"},
      {"none anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    DupGroup g = group(1, DupGroup::Kind::similar, file("/k", 1, FileEntry::Kind::image, c.keeper),
                       {file("/a", 1, FileEntry::Kind::image, c.first),
                        file("/b", 1, FileEntry::Kind::image, c.second)});
    EXPECT_EQ(g.cloudWarning(), c.expected) << c.name;
    EXPECT_FALSE(g.preselected()) << c.name;
    // The same group flips from not preselected to preselected when only its kind changes, so
    // neither the files nor the cloud names play a part.
    g.kind = DupGroup::Kind::exact;
    EXPECT_TRUE(g.preselected()) << c.name;
  }
}

TEST(FindOptionsDefaults, AreTheDocumentedOnes) {
  FindOptions o;
  EXPECT_EQ(o.scan, ScanOptions{});
  EXPECT_FALSE(o.similarImages);
  EXPECT_EQ(o.similarity, 5);
  EXPECT_TRUE(o.keepIn.empty());
}

TEST(ScanResultCodec, RoundTripsEveryField) {
  ScanResult r;
  r.id = "2026-12-16_15-04-05.123";
  // The quarter millisecond is deliberate: a codec that rounded times to whole milliseconds would
  // fail the equality check below.
  r.created = dateFromMillis(1781622245123.25);
  r.roots = {"/home/u/Tải về", "/home/u/Desktop"};
  r.groups.push_back(group(1, DupGroup::Kind::exact, file("/a", 10),
                           {file("/b", 10, FileEntry::Kind::other, "Dropbox")}));
  r.groups.push_back(DupGroup{2, DupGroup::Kind::similar, file("/c.jpg", 9, FileEntry::Kind::image),
                              {file("/d.jpg", 8, FileEntry::Kind::image)}, ""});
  r.stats.files = 4;
  r.stats.missingRoots = {"/gone"};

  // Going through dumped text, not just the json object, also covers what number formatting and
  // UTF-8 paths do to the values.
  json j = codec::encode(r);
  EXPECT_EQ(j["groups"][1]["reason"], "");  // written even when empty
  EXPECT_EQ(j["groups"][1]["kind"], "similar");
  EXPECT_EQ(codec::decodeScanResult(codec::parse(codec::dump(j))), r);
}

TEST(ScanResultCodec, ReadingRules) {
  using Case = testing_support::RecordEdit;
  // Unknown keys are tolerated and stats may be an empty object, but stats itself must be there.
  // Numbers are judged by value: 1.0 passes as an id, while UINT64_MAX as a size is refused
  // instead of wrapping round to -1.
  const Case cases[] = {
      {"unchanged", [](json&) {}, true},
      {"extra keys ignored",
       [](json& j) {
         j["x"] = 1;
         j["groups"][0]["y"] = true;
       },
       true},
      {"stats lenient inside", [](json& j) { j["stats"] = json::object(); }, true},
      {"group without reason", [](json& j) { j["groups"][0].erase("reason"); }, false},
      {"kind with capital", [](json& j) { j["groups"][0]["kind"] = "Exact"; }, false},
      {"group id as text", [](json& j) { j["groups"][0]["id"] = "1"; }, false},
      {"whole float id", [](json& j) { j["groups"][0]["id"] = 1.0; }, true},
      {"size beyond int64", [](json& j) { j["groups"][0]["others"][0]["size"] = UINT64_MAX; },
       false},
      {"largest int64 size", [](json& j) { j["groups"][0]["others"][0]["size"] = INT64_MAX; },
       true},
      {"others not an array", [](json& j) { j["groups"][0]["others"] = json::object(); }, false},
      {"bad file inside others", [](json& j) { j["groups"][0]["others"][0].erase("size"); }, false},
      {"no keeper", [](json& j) { j["groups"][0].erase("keeper"); }, false},
      {"no stats", [](json& j) { j.erase("stats"); }, false},
      {"no roots", [](json& j) { j.erase("roots"); }, false},
      {"root not text", [](json& j) { j["roots"][0] = 3; }, false},
      {"created as text", [](json& j) { j["created"] = "today"; }, false},
      {"id as number", [](json& j) { j["id"] = 5; }, false},
      {"not an object", [](json& j) { j = json::array(); }, false},
  };
  ScanResult r;
  r.id = "x";
  r.roots = {"/r"};
  // The edits reach into groups[0] and others[0], so the base record needs at least one group with
  // one other file.
  r.groups.push_back(group(1, DupGroup::Kind::exact, file("/a", 1), {file("/b", 1)}));
  for (const auto& c : cases) {
    // Encoded afresh for each case, so that one edit cannot leak into the next.
    json j = codec::encode(r);
    c.edit(j);
    bool ok = testing_support::decodes([&] { codec::decodeScanResult(j); });
    EXPECT_EQ(ok, c.decodes) << c.name;
  }
}

TEST(ScanResultCodec, DirectTextIsTheDocumentText) {
  ScanResult r;
  r.id = "id \"quoted\" \\ back\tslash";
  r.created = dateFromMillis(1781622245123.25);
  // Covers control characters with a short JSON escape, such as \n and \b, those without one, such
  // as \x01, and \x7f, which JSON does not require to be escaped.
  r.roots = {"/home/u/Ảnh", "/ctl\x01\x1f\x7f/x", "/a\nb\rc\bd\fe"};
  r.groups.push_back(group(1, DupGroup::Kind::exact, file("/a", 10),
                           {file("/b", 10, FileEntry::Kind::other, "Dropbox \"x\"")}));
  // The path holds an "e" followed by a combining accent, and a four-byte emoji; neither may be
  // normalised or split. The cloud name is present but empty, which must not come back as absent.
  FileEntry odd = file("/Cafe\xCC\x81/\xF0\x9F\x98\x80.jpg", -1, FileEntry::Kind::image, "");
  // UINT64_MAX does not fit a signed 64-bit integer, so the inode has to be written and read as
  // unsigned.
  odd.inode = UINT64_MAX;
  odd.device = INT32_MIN;
  odd.created = kDistantPast;
  odd.modified = dateFromMillis(-0.5);
  odd.localVolume = false;
  r.groups.push_back(DupGroup{2, DupGroup::Kind::similar, odd, {odd, file("/e", 0)}, ""});
  r.groups.push_back(DupGroup{INT64_MAX, DupGroup::Kind::exact,
                              file("/f", 1, FileEntry::Kind::audio), {}, "Kept: x."});
  // 1e20 is beyond the int64 range and a third has no finite decimal form, so times cannot be
  // written by way of whole numbers or a short fixed precision.
  r.groups.back().keeper.created = dateFromMillis(1e20);
  r.groups.back().keeper.modified = dateFromMillis(1.0 / 3.0);
  // Halfway between two 17-digit spellings: the document rounds up, std::to_chars to even.
  r.groups.back().others.push_back(file("/g", 1));
  // Thirteen digits before the point leave four after it, so .65625 lies exactly between .6562 and
  // .6563.
  r.groups.back().others.back().modified = dateFromMillis(1797543363683.65625);
  r.stats.files = 7;
  r.stats.projectFolders = {"/p"};

  std::string text = codec::scanRecord(r);
  EXPECT_EQ(text, codec::dump(codec::encode(r)));
  EXPECT_EQ(codec::decodeScanResult(codec::parse(text)), r);
  EXPECT_EQ(codec::scanRecord(ScanResult{}), codec::dump(codec::encode(ScanResult{})));

  // The byte 0xFF never occurs in UTF-8, so the direct writer must refuse the record rather than
  // put out text that is not valid JSON.
  r.roots.push_back("/bad\xFF");
  EXPECT_THROW(codec::scanRecord(r), CodecError);
}

TEST(ScanResultCodec, StreamedTextIsTheTextInBoundedStretches) {
  // One group far larger than a stretch, then many small ones: the drains must come inside a
  // group too, or saving one huge group would hold its whole text again.
  ScanResult r;
  r.id = "streamed";
  r.created = dateFromMillis(1781622245123.25);
  r.roots = {"/home/u"};
  std::vector<FileEntry> many;
  for (int i = 0; i < 6000; ++i) many.push_back(file("/home/u/big/" + std::to_string(i), 9));
  r.groups.push_back(group(1, DupGroup::Kind::exact, file("/home/u/big/k", 9), std::move(many)));
  // The sizes and path numbers grow with g, so groups lost or swapped between two pieces would
  // change the joined text.
  for (int g = 2; g < 4000; ++g)
    r.groups.push_back(group(g, DupGroup::Kind::exact, file("/home/u/a/" + std::to_string(g), g),
                             {file("/home/u/Ảnh/" + std::to_string(g), g)}));

  std::string joined;
  std::size_t pieces = 0, largest = 0;
  codec::writeScanRecord(r, [&](std::string_view piece) {
    ++pieces;
    largest = std::max(largest, piece.size());
    joined.append(piece);
  });
  const std::string text = codec::scanRecord(r);
  // Guards the checks below: with a text shorter than a few stretches, a writer that never drained
  // early could still pass them.
  ASSERT_GT(text.size(), 8 * codec::JsonWriter::kDrainBytes);
  EXPECT_EQ(joined, text);
  // If every piece stays under kDrainBytes + 4096, at least this many are needed to carry the
  // text. The 4096 is the room a piece may run past the drain mark.
  EXPECT_GE(pieces, text.size() / (codec::JsonWriter::kDrainBytes + 4096));
  EXPECT_LT(largest, codec::JsonWriter::kDrainBytes + 4096);

  // Starts as "x" so that a sink never called is noticed. Each call overwrites it, so an empty
  // scan must end with a piece that is the whole text.
  std::string none = "x";
  codec::writeScanRecord(ScanResult{}, [&](std::string_view piece) { none = piece; });
  EXPECT_EQ(none, codec::scanRecord(ScanResult{}));
}
