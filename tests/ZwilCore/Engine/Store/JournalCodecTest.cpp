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

namespace {

std::optional<CleanupJournal> byDocumentJournal(const std::string& text) {
  try {
    return codec::decodeJournal(codec::parse(text));
  } catch (const CodecError&) {
    return std::nullopt;
  }
}

std::optional<CleanupJournal> byReaderJournal(const std::string& text) {
  try {
    return codec::readJournalRecord(text);
  } catch (const CodecError&) {
    return std::nullopt;
  }
}

}  // namespace

TEST(JournalReader, AgreesWithTheDocumentDecoder) {
  CleanupJournal j{"20261216-150405-123-ab12",
                   dateFromMillis(1781622245123.5),
                   {{"/w/Ảnh \"1\".jpg", "/t/files/a.jpg", 3, 2049, 12345, false,
                     platform::ExactTimes{1781622245123456789, 1781622245987654321}, 66306, 131073},
                    {"/w/b", "/t/b", 0, {}, {}, true}},
                   false};
  const std::string base = codec::dump(codec::encode(j));
  ASSERT_EQ(byReaderJournal(base), j);
  // A journal read as ending early keeps saying so once rewritten whole; the text written move by
  // move is the same.
  CleanupJournal early = j;
  early.endedEarly = true;
  const std::string earlyText = codec::dump(codec::encode(early));
  EXPECT_EQ(byReaderJournal(earlyText), early);
  std::string streamed;
  codec::journalRecord(streamed, early,
                       codec::moveRecord(j.moves[0]) + "," + codec::moveRecord(j.moves[1]));
  EXPECT_EQ(streamed, earlyText);
  EXPECT_EQ(base.find("endedEarly"), std::string::npos);
  // The Trash folder's identity is written where known; a journal written before it reads
  // without it.
  EXPECT_NE(codec::moveRecord(j.moves[0]).find(R"("trash_device":66306,"trash_inode":131073)"),
            std::string::npos);
  EXPECT_EQ(codec::moveRecord(j.moves[1]).find("trash_"), std::string::npos);
  EXPECT_EQ(
      byReaderJournal(
          R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1}],"undone":false})")
          ->moves.at(0)
          .trashInode,
      std::nullopt);
  // A move not yet done carries no mark, as in journals written before the mark existed.
  EXPECT_EQ(codec::moveRecord(j.moves[0]).find("done"), std::string::npos);
  EXPECT_NE(codec::moveRecord(j.moves[1]).find(R"("done":true)"), std::string::npos);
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
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"inode":2.0}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"inode":-1.0}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"device":2.0}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"done":true}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"done":null}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"done":1}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"trash_device":3,"trash_inode":4}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"trash_inode":-4}],"undone":false})",
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"trash_device":null}],"undone":false})",
      R"({"id":"x","created":1,"moves":[null],"undone":false})",
      R"({"id":"x","created":"1","moves":[],"undone":false})",
      R"({"id":"x","created":1,"moves":[],"undone":"false"})",
      R"({"id":"x","created":1,"moves":[],"undone":false} x)",
      R"({"id":"x","created":1,"endedEarly":true,"moves":[],"undone":true})",
      R"({"id":"x","created":1,"endedEarly":null,"moves":[],"undone":true})",
      R"({"id":"x","created":1,"endedEarly":1,"moves":[],"undone":true})",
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

// A move's times in the Trash are written under names of their own; the names this build used for
// them before ("modified", "changed") are still read, so its journals still undo. Half a pair is
// no times at all.
TEST(JournalReader, TrashTimesUnderTheirNamesAndTheFormerOnes) {
  const CleanupMove move{"/w/a", "/t/files/a", 1, 7, 9, false, platform::ExactTimes{5, 6}};
  const std::string record = codec::moveRecord(move);
  EXPECT_NE(record.find(R"("trashed_changed_ns":6,"trashed_modified_ns":5)"), std::string::npos);
  EXPECT_EQ(record.find(R"("modified")"), std::string::npos);
  EXPECT_EQ(record.find(R"("changed")"), std::string::npos);
  struct Case {
    const char* times;
    std::optional<platform::ExactTimes> read;
  };
  const Case cases[] = {
      {R"("trashed_modified_ns":5,"trashed_changed_ns":6)", platform::ExactTimes{5, 6}},
      {R"("modified":5,"changed":6)", platform::ExactTimes{5, 6}},
      {R"("modified":7,"changed":8,"trashed_modified_ns":5,"trashed_changed_ns":6)",
       platform::ExactTimes{5, 6}},
      {R"("trashed_modified_ns":5)", std::nullopt},
      {R"("changed":6)", std::nullopt},
      {R"("trashed_modified_ns":5,"changed":6)", std::nullopt},
      {R"("trashed_modified_ns":null,"trashed_changed_ns":null)", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b",)"
                             R"("size":1,)" +
                             std::string(c.times) + R"(}],"undone":false})";
    for (const auto& read : {byReaderJournal(text), byDocumentJournal(text)}) {
      ASSERT_TRUE(read) << c.times;
      EXPECT_EQ(read->moves.at(0).trashedTimes, c.read) << c.times;
    }
  }
  // A former time that is not a whole number is damage, as before.
  const std::string bad =
      R"({"id":"x","created":1,"moves":[{"original":"a","trashed":"b","size":1,"modified":"5"}],"undone":false})";
  EXPECT_FALSE(byReaderJournal(bad));
  EXPECT_FALSE(byDocumentJournal(bad));
}

TEST(JournalReader, SizeInodeAndDeviceReadWholeNumbersAlike) {
  for (const char* key : {"size", "inode", "device"}) {
    for (const auto& c : testing_support::integerSpellings()) {
      const std::optional<int64_t> expected = c.readAs(key == std::string("inode"));
      std::string move = R"({"original":"a","trashed":"b","size":1,"device":1,"inode":1})";
      const std::string from = "\"" + std::string(key) + "\":1";
      move.replace(move.find(from), from.size(), "\"" + std::string(key) + "\":" + c.spelling);
      const std::string text = R"({"id":"x","created":1,"moves":[)" + move + R"(],"undone":false})";
      const std::string name = std::string(key) + " " + c.spelling;
      for (const auto& read : {byReaderJournal(text), byDocumentJournal(text)}) {
        ASSERT_EQ(read.has_value(), expected.has_value()) << name;
        if (!read) continue;
        const CleanupMove& m = read->moves.at(0);
        const int64_t got = key == std::string("size")    ? m.size
                            : key == std::string("inode") ? static_cast<int64_t>(m.inode.value())
                                                          : m.device.value();
        EXPECT_EQ(got, *expected) << name;
      }
    }
  }
}

// A journal cut off at any byte after its moves begin reads as the moves it holds whole, not
// undone, whatever the cut lands in: a multi-byte character, an escape, a number, the closing
// "undone"; it ended early only when cut before its list of moves closed. The same journal
// damaged before its end does not read at all.
TEST(JournalReader, UnfinishedReadsACutAnywhereAndNoDamage) {
  const std::string text =
      "{\"created\":1797433440000,\"id\":\"c-1\",\"moves\":["
      "{\"original\":\"/a/\\u00e9t\\u00e9 "
      "\\ud83d\\ude00.jpg\",\"trashed\":\"/t/files/\xc3\xa9t\xc3\xa9 "
      "\xf0\x9f\x98\x80.jpg\",\"size\":1234,\"device\":-7,\"inode\":9876543210},"
      "{\"original\":\"/b\\\\x\\\"y\",\"trashed\":\"/t/files/"
      "b\",\"size\":0,\"device\":null,\"inode\":null}"
      "],\"undone\":true}";
  const CleanupJournal whole = codec::readUnfinishedJournalRecord(text);
  ASSERT_EQ(whole.moves.size(), 2u);
  EXPECT_TRUE(whole.undone);
  EXPECT_FALSE(whole.endedEarly);
  const std::size_t movesBegin = text.find('[') + 1;
  for (std::size_t cut = movesBegin; cut < text.size(); ++cut) {
    for (const std::string& zeros : {std::string(), std::string(5, '\0')}) {
      const std::string cutText = text.substr(0, cut) + zeros;
      CleanupJournal read;
      ASSERT_NO_THROW(read = codec::readUnfinishedJournalRecord(cutText)) << cutText;
      EXPECT_EQ(read.id, "c-1");
      EXPECT_FALSE(read.undone) << cutText;
      // Cut after its list of moves closed, it still lists every move.
      EXPECT_EQ(read.endedEarly, cut <= text.find("],")) << cutText;
      ASSERT_LE(read.moves.size(), 2u);
      for (std::size_t i = 0; i < read.moves.size(); ++i) EXPECT_EQ(read.moves[i], whole.moves[i]);
      // A move is read once its record is whole.
      EXPECT_EQ(read.moves.size(), cut > text.find("},{") ? cut > text.find("}],") ? 2u : 1u : 0u)
          << cutText;
    }
    EXPECT_THROW(codec::readJournalRecord(text.substr(0, cut)), CodecError);
  }
  // Damage before the end, each also followed by the rest of the text.
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"\"size\":1234", "\"size\":\"1234\""},
      {"\"size\":0", ""},
      {"\\u00e9", "\\u00zz"},
      {"\xc3\xa9t", "\xc3t"},
      {"},{", "}{"},
      {"\"device\":-7", "\"device\":-"},
      {"\"undone\":true", "\"undone\":tru"},
      {"null}", "nul}"},
      {"\\\"y", "\\qy"},
      {"\\ud83d\\ude00", "\\ud83d\\u0041"},
      {"1234,", "1234\x01,"}};
  for (const auto& [from, to] : damages) {
    std::string damaged = text;
    damaged.replace(damaged.find(from), from.size(), to);
    EXPECT_THROW(codec::readUnfinishedJournalRecord(damaged), CodecError) << damaged;
    EXPECT_THROW(codec::readUnfinishedJournalRecord(damaged + std::string(3, '\0')), CodecError)
        << damaged;
  }
  EXPECT_THROW(codec::readUnfinishedJournalRecord(text + "x"), CodecError);
  // Cut before its moves: not a journal.
  EXPECT_THROW(codec::readUnfinishedJournalRecord(text.substr(0, text.find("\"moves\""))),
               CodecError);
}
