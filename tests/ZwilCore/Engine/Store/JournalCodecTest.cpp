// The stored journal's direct reader must accept exactly what the document decoder accepts,
// with equal results.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CodecChecks.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

using namespace zwil;
using testing_support::hasRepeatedKey;

TEST(JournalReader, AgreesWithTheDocumentDecoder) {
  auto byDocumentJournal = [](const std::string& text) -> std::optional<ZwilStore::Journal> {
    try {
      return codec::decodeJournal(codec::parse(text));
    } catch (const CodecError&) {
      return std::nullopt;
    }
  };
  auto byReaderJournal = [](const std::string& text) -> std::optional<ZwilStore::Journal> {
    try {
      return codec::readJournalRecord(text);
    } catch (const CodecError&) {
      return std::nullopt;
    }
  };
  ZwilStore::Journal j{
      "20261216-150405-123-ab12",
      dateFromMillis(1781622245123.5),
      {{"/w/Ảnh \"1\".jpg", "/t/files/a.jpg", 3, 2049, 12345}, {"/w/b", "/t/b", 0, {}, {}}},
      false};
  const std::string base = codec::dump(codec::encode(j));
  ASSERT_EQ(byReaderJournal(base), j);
  const std::vector<std::string> texts = {
      base,
      codec::encode(j).dump(2, ' ', true),
      R"({"id":"x","created":1,"moves":[],"undone":true,"extra":[1,{"a":null}]})",
      R"({"id":"x","created":1,"moves":[]})",
      R"({"id":"x","created":1,"moves":[],"undone":null})",
      R"({"id":"x","created":1,"moves":null,"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b"}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":"1"}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1.0}],"undone":false})",
      R"({"id":"x","created":1,"moves":[null],"undone":false})",
      R"({"id":"x","created":"1","moves":[],"undone":false})",
      R"({"id":"x","created":1,"moves":[],"undone":"false"})",
      R"({"id":"x","created":1,"moves":[],"undone":false} x)",
  };
  for (const auto& text : texts) {
    auto expected = byDocumentJournal(text);
    auto read = byReaderJournal(text);
    EXPECT_EQ(read, expected) << text;
  }
  std::mt19937 rng(99);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const std::string interesting = "{}[],:\"\\0123456789-.entfrul \xC3\xA9";
  for (int m = 0; m < 3000; ++m) {
    std::string text = base;
    std::size_t at = pick(text.size());
    switch (pick(3)) {
      case 0: text.erase(at, 1); break;
      case 1: text.insert(at, 1, interesting[pick(interesting.size())]); break;
      default: text[at] = interesting[pick(interesting.size())]; break;
    }
    if (hasRepeatedKey(text)) continue;
    ASSERT_EQ(byReaderJournal(text), byDocumentJournal(text)) << text;
  }
}
