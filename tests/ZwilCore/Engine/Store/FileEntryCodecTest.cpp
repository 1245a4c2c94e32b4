#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CodecChecks.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"

using namespace zwil;
using nlohmann::json;

namespace {

FileEntry sample() {
  return FileEntry{"/home/u/Ảnh/a.jpg",
                   1234,
                   42,
                   7,
                   dateFromMillis(1700000000123.5),
                   dateFromMillis(1700000000000),
                   FileEntry::Kind::image,
                   std::nullopt,
                   true};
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
  };
  for (const auto& c : cases) {
    json j = codec::encode(sample());
    c.edit(j);
    bool ok = testing_support::decodes([&] {
      FileEntry e = codec::decodeFileEntry(j);
      if (std::string(c.name) == "cloudSync null") {
        EXPECT_FALSE(e.cloudSync.has_value());
      }
    });
    EXPECT_EQ(ok, c.decodes) << c.name;
  }
}
