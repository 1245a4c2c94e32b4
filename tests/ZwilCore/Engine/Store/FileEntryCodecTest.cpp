/*
 * Checks how one file record is written to JSON and read back, and which altered records are
 * refused. The round trips go through text, encode, dump, parse and decode, so number formatting
 * is tested along with the fields. The table of reading rules instead edits the encoded document
 * in memory and decodes it directly. The tests start from the same sample entry, which has neither
 * a cloud provider nor exact times until a test sets them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CodecChecks.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"

using namespace zwil;
using nlohmann::json;

namespace {

FileEntry sample() {
  // The half millisecond in `created` and the non-ASCII path are there to be lost if a codec
  // rounds dates or mangles UTF-8.
  return FileEntry{.path = "/home/u/Ảnh/a.jpg",
                   .size = 1234,
                   .inode = 42,
                   .device = 7,
                   .kind = FileEntry::Kind::image,
                   .created = dateFromMillis(1700000000123.5),
                   .modified = dateFromMillis(1700000000000),
                   .cloudSync = std::nullopt,
                   .localVolume = true,
                   .exactTimes = std::nullopt};
}

}  // namespace

TEST(FileEntryCodec, RoundTripsAndLeavesOutAbsentProvider) {
  FileEntry e = sample();
  json j = codec::encode(e);
  EXPECT_FALSE(j.contains("cloudSync"));
  EXPECT_EQ(codec::decodeFileEntry(codec::parse(codec::dump(j))), e);

  e.cloudSync = "Dropbox";
  e.created = kDistantPast;
  j = codec::encode(e);
  EXPECT_EQ(j["cloudSync"], "Dropbox");
  EXPECT_EQ(codec::dump(j["created"]), "-62135769600000");
  EXPECT_EQ(codec::decodeFileEntry(codec::parse(codec::dump(j))), e);
}

// The exact times are saved as the photo scan saves its files', and a scan saved before them
// still reads, as one without them.
TEST(FileEntryCodec, ExactTimesRoundTripAndOlderScansReadWithout) {
  FileEntry e = sample();
  EXPECT_FALSE(codec::encode(e).contains("modified_ns"));
  EXPECT_FALSE(codec::encode(e).contains("changed_ns"));
  // Nanoseconds of this size are past 2^53, where doubles stand 256 apart, so the digits survive
  // only if they stay integers all the way.
  e.exactTimes = platform::ExactTimes{1700000000000123456, 1700000000999999999};
  for (bool cloud : {false, true}) {
    e.cloudSync = cloud ? std::optional<std::string>("Dropbox") : std::nullopt;
    const json j = codec::encode(e);
    EXPECT_EQ(codec::dump(j["modified_ns"]), "1700000000000123456");
    EXPECT_EQ(codec::dump(j["changed_ns"]), "1700000000999999999");
    EXPECT_EQ(codec::decodeFileEntry(codec::parse(codec::dump(j))), e) << cloud;
  }

  // Without both keys the record looks like one written before exact times were stored.
  json older = codec::encode(e);
  older.erase("modified_ns");
  older.erase("changed_ns");
  const FileEntry read = codec::decodeFileEntry(older);
  EXPECT_FALSE(read.exactTimes);
}

TEST(FileEntryCodec, ReadingRules) {
  using Case = testing_support::RecordEdit;
  const Case cases[] = {
      {"no localVolume", [](json& j) { j.erase("localVolume"); }, false},
      {"cloudSync null", [](json& j) { j["cloudSync"] = nullptr; }, true},
      {"kind document", [](json& j) { j["kind"] = "document"; }, false},
      {"size as text", [](json& j) { j["size"] = "12"; }, false},
      {"negative inode", [](json& j) { j["inode"] = -1; }, false},
      {"extra key", [](json& j) { j["colour"] = "red"; }, true},
      {"no path", [](json& j) { j.erase("path"); }, false},
      {"date as text", [](json& j) { j["modified"] = "yesterday"; }, false},
      // The exact times are one record: half of it would let a changed file pass.
      {"modified_ns alone", [](json& j) { j.erase("changed_ns"); }, false},
      {"changed_ns alone", [](json& j) { j.erase("modified_ns"); }, false},
      {"changed_ns null", [](json& j) { j["changed_ns"] = nullptr; }, false},
      {"both null", [](json& j) { j["modified_ns"] = j["changed_ns"] = nullptr; }, true},
      {"changed_ns as text", [](json& j) { j["changed_ns"] = "5"; }, false},
      {"modified_ns with fraction", [](json& j) { j["modified_ns"] = 1.5; }, false},
  };
  // Both times must be present before the edits: on a plain sample, erasing one key would change
  // nothing and the "alone" rows would decode.
  FileEntry exact = sample();
  exact.exactTimes = platform::ExactTimes{1700000000000123456, 1700000000000123457};
  for (const auto& c : cases) {
    // Encoded anew for each row, so one row's edit never reaches the next.
    json j = codec::encode(exact);
    c.edit(j);
    bool ok = testing_support::decodes([&] {
      FileEntry e = codec::decodeFileEntry(j);
      // The sample has no provider, so this row adds the key. Being accepted is not enough: null
      // has to read as absent, not as some text.
      if (std::string(c.name) == "cloudSync null") {
        EXPECT_FALSE(e.cloudSync.has_value());
      }
    });
    EXPECT_EQ(ok, c.decodes) << c.name;
  }
}
