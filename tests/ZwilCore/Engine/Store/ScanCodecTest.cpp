// The stored scan's direct reader must accept exactly what the document decoder accepts, with equal
// results: generated scans in several JSON spellings, edge texts, and many random mutations.

#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CodecChecks.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

using namespace zwil;
using nlohmann::json;
using testing_support::hasRepeatedKey;

namespace {

// Both kinds of exception count as a refusal here, since the document route may fail inside the
// JSON library as well as in the codec.
std::optional<ScanResult> byDocument(const std::string& text) {
  try {
    return codec::decodeScanResult(codec::parse(text));
  } catch (const CodecError&) {
    return std::nullopt;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// Only CodecError counts as a refusal. Any other exception from the direct reader escapes and
// fails the test.
std::optional<ScanResult> byReader(const std::string& text) {
  try {
    return codec::readScanRecord(text);
  } catch (const CodecError&) {
    return std::nullopt;
  }
}

// Builds random scans from a seed, leaning towards values that are hard to write or read back.
// Every choice draws from the one `rng_`, so adding, removing or moving a draw changes everything
// generated after it for the same seed.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  ScanResult scan() {
    ScanResult r;
    r.id = text();
    r.created = date();
    // The count is drawn once, when the loop starts, so this gives 0 to 3 roots; the other loops
    // of this shape work the same way.
    for (int i = pick(0, 3); i > 0; --i) r.roots.push_back(text());
    for (int g = pick(0, 4); g > 0; --g) {
      DupGroup group;
      // The largest int64_t has no exact double, so an id read through floating point would come
      // back changed.
      group.id = pick(0, 1) ? pick(1, 1000) : std::numeric_limits<int64_t>::max();
      group.kind = pick(0, 1) ? DupGroup::Kind::exact : DupGroup::Kind::similar;
      group.keeper = file();
      for (int o = pick(0, 3); o > 0; --o) group.others.push_back(file());
      group.reason = text();
      r.groups.push_back(std::move(group));
    }
    r.stats.files = pick(0, 100000);
    r.stats.hardlinks = pick(0, 3);
    // The reason is drawn from the values 0 to 2, so one numbered higher would not be generated.
    for (int i = pick(0, 2); i > 0; --i)
      r.stats.unreadableFolders.push_back(
          {text(), static_cast<UncheckedFolder::Reason>(pick(0, 2))});
    for (int i = pick(0, 2); i > 0; --i) r.stats.missingRoots.push_back(text());
    return r;
  }

 private:
  std::mt19937 rng_;

  // Both ends are included: `pick(0, 1)` is a coin toss, and `pick(0, 2)` is nonzero two times in
  // three.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string text() {
    // Each piece is whole, valid UTF-8, so any joining of them is a string that JSON can carry.
    // They mix characters that need escaping, text that looks like JSON syntax or values, and
    // four-byte characters, which become surrogate pairs when escaped. The composed and the
    // combining accented e must stay different bytes.
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "/",
                                                    " ",
                                                    "\"",
                                                    "\\",
                                                    "\n",
                                                    "\t",
                                                    "\x01",
                                                    "\x1f",
                                                    "\x7f",
                                                    "é",
                                                    "e\xCC\x81",
                                                    "Ảnh",
                                                    "\xF0\x9F\x98\x80",
                                                    "\xE2\x80\x94",
                                                    "\xEF\xBF\xBF",
                                                    "\xF4\x8F\xBF\xBF",
                                                    "\u00a0",
                                                    "{",
                                                    "}",
                                                    "[",
                                                    "]",
                                                    ",",
                                                    ":",
                                                    "0",
                                                    "-1.5e3",
                                                    "null",
                                                    "true"};
    std::string s;
    // Zero pieces are possible, so empty strings occur too.
    for (int i = pick(0, 8); i > 0; --i)
      s += pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
    return s;
  }

  Date date() {
    // Eighths of a millisecond are exact in binary, while thirds are not: a draw of 100 gives
    // -33.33..., which comes back equal only if enough digits are written. Those values also fall
    // before 1970. The last case passes a number larger than int64_t can hold.
    switch (pick(0, 4)) {
      case 0: return kDistantPast;
      case 1: return dateFromMillis(1.7e12 + pick(0, 1000000));
      case 2: return dateFromMillis(1.7e12 + pick(0, 1000) / 8.0);
      case 3: return dateFromMillis(-pick(0, 100000) / 3.0);
      default: return dateFromMillis(1e20);
    }
  }

  FileEntry file() {
    FileEntry e;
    e.path = "/" + text();
    // One time in three the size, the inode and the device each take the limit of their type,
    // drawn separately.
    e.size = pick(0, 2) ? pick(0, 1 << 30) : std::numeric_limits<int64_t>::max();
    e.inode =
        pick(0, 2) ? static_cast<uint64_t>(pick(0, 1 << 30)) : std::numeric_limits<uint64_t>::max();
    e.device = pick(0, 2) ? pick(0, 70000) : std::numeric_limits<int32_t>::min();
    e.created = date();
    e.modified = date();
    e.kind = static_cast<FileEntry::Kind>(pick(0, 3));
    // The provider may be present but empty, which must not read back as absent.
    if (pick(0, 2) == 0) e.cloudSync = text();
    e.localVolume = pick(0, 1);
    if (pick(0, 2) != 0) {
      // Members are initialised in order, so the draw for `modifiedNs` comes first. Its values may
      // be zero or negative, and `changedNs` may be the int64_t maximum.
      e.exactTimes = platform::ExactTimes{
          .modifiedNs = pick(0, 1) ? 1'700'000'000'123'456'789LL + pick(0, 1000) : -pick(0, 1000),
          .changedNs = pick(0, 1) ? std::numeric_limits<int64_t>::max() : pick(0, 1 << 30)};
    }
    return e;
  }
};

}  // namespace

TEST(ScanReader, AgreesOnGeneratedScansInEverySpelling) {
  Generator gen(20261216);
  for (int i = 0; i < 300; ++i) {
    ScanResult r = gen.scan();
    json j = codec::encode(r);
    // One scan in five texts: the directly written record, then the document indented, escaped to
    // ASCII, tab-indented with escapes, and preceded by a byte order mark.
    const std::string spellings[] = {
        codec::scanRecord(r),  j.dump(2),
        j.dump(-1, ' ', true),  // every non-ASCII character as \u escapes, with surrogate pairs
        j.dump(1, '\t', true), "\xEF\xBB\xBF" + j.dump(),
    };
    for (const auto& text : spellings) {
      auto read = byReader(text);
      ASSERT_TRUE(read.has_value()) << text;
      // Compared with the generated scan itself rather than the document decoder's result, so a
      // loss common to both readers would still show.
      EXPECT_EQ(*read, r) << text;
    }
  }
}

TEST(ScanReader, EdgeTexts) {
  const std::string file =
      R"({"path":"/a","size":1,"inode":2,"device":3,"created":4,"modified":5,"kind":"other","localVolume":true})";
  // `rest` lands after the closed groups array, inside the outer object, so it has to start with
  // its own comma.
  auto scanWith = [&](const std::string& keeper, const std::string& rest = "") {
    return R"({"id":"x","created":1,"roots":[],"stats":{},"groups":[{"id":1,"kind":"exact","reason":"","others":[],"keeper":)" +
           keeper + "}]" + rest + "}";
  };
  // Drops the closing brace and appends the pair. A key that `file` already has therefore stands
  // twice, the valid value first: `"size":1` and later `"size":1.0`. `value` may also bring a
  // further pair, as the rows giving both exact times do.
  auto fileWith = [&](const std::string& key, const std::string& value) {
    json j = json::parse(file);
    std::string text = j.dump();
    return text.substr(0, text.size() - 1) + ",\"" + key + "\":" + value + "}";
  };
  // Put under an unknown key, this asks that both ways of reading treat 20000 nested arrays alike.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  // The rows don't say whether they should read; the document decoder decides, and the direct
  // reader must follow. They cover trailing text, malformed values under unknown keys, lone or
  // mismatched surrogates, invalid UTF-8, and numbers on either side of a limit:
  // 9223372036854775807 is the last int64_t and the next row is one more, while 2147483648 is one
  // above the int32_t maximum. The row built with length 16 needs that count, because the zero
  // byte inside it would otherwise end the string.
  const std::vector<std::string> texts = {
      scanWith(file),
      scanWith(file) + "  \n\t",
      scanWith(file) + "x",
      scanWith(file) + "{}",
      " " + scanWith(file),
      scanWith(file, ",\"unknown\":" + deep),
      scanWith(file, ",\"unknown\":{\"a\":[1,{\"b\":null}],\"c\":\"\\u00e9\"}"),
      scanWith(file, ",\"unknown\":[1,]"),
      scanWith(file, ",\"unknown\":{\"a\" 1}"),
      scanWith(file, ",\"unknown\":01"),
      scanWith(file, ",\"unknown\":-"),
      scanWith(file, ",\"unknown\":1.e5"),
      scanWith(file, ",\"unknown\":+1"),
      scanWith(file, ",\"unknown\":tru"),
      scanWith(file, ",\"unknown\":\"\\ud800\""),
      scanWith(file, ",\"unknown\":\"\\udc00\""),
      scanWith(file, ",\"unknown\":\"\\ud800\\ue000\""),
      scanWith(file, ",\"unknown\":\"\\ud800\\u0041\""),
      scanWith(file, ",\"unknown\":\"\\ud800a\""),
      scanWith(file, ",\"unknown\":\"\\u00G0\""),
      scanWith(file, ",\"unknown\":\"\\ud83d\\ude00\""),
      scanWith(file, ",\"unknown\":\"\\x\""),
      scanWith(file, ",\"unknown\":\"\xC0\xAF\""),
      scanWith(file, ",\"unknown\":\"\xED\xA0\x80\""),
      scanWith(file, ",\"unknown\":\"\x01\""),
      scanWith(file, std::string(",\"unknown\":\"a\0b\"", 16)),
      scanWith(fileWith("size", "1e400")),
      scanWith(fileWith("size", "1.0")),
      scanWith(fileWith("size", "1.5")),
      scanWith(fileWith("size", "-0")),
      scanWith(fileWith("size", "18446744073709551616")),
      scanWith(fileWith("size", "9223372036854775807")),
      scanWith(fileWith("size", "9223372036854775808")),
      scanWith(fileWith("size", "-9223372036854775809")),
      scanWith(fileWith("inode", "2.0")),
      scanWith(fileWith("inode", "-1")),
      scanWith(fileWith("inode", "18446744073709551615")),
      scanWith(fileWith("device", "2147483648")),
      scanWith(fileWith("created", "1e-400")),
      scanWith(fileWith("created", "-1e308")),
      scanWith(fileWith("created", "1E+2")),
      scanWith(fileWith("cloudSync", "null")),
      scanWith(fileWith("cloudSync", "3")),
      scanWith(fileWith("kind", "\"Image\"")),
      scanWith(fileWith("kind", "\"im\\u0061ge\"")),
      scanWith(fileWith("localVolume", "1")),
      scanWith(fileWith("modified_ns", "5")),
      scanWith(fileWith("changed_ns", "5")),
      scanWith(fileWith("modified_ns", "5,\"changed_ns\":6")),
      scanWith(fileWith("modified_ns", "null,\"changed_ns\":null")),
      scanWith(fileWith("modified_ns", "5.0,\"changed_ns\":6e0")),
      scanWith(fileWith("modified_ns", "5.5,\"changed_ns\":6")),
      scanWith(fileWith("modified_ns", "\"5\",\"changed_ns\":6")),
      scanWith(fileWith("p\\u0061th", "\"/other\"")),
      scanWith("null"),
      scanWith("[]"),
      R"({"id":"x","created":1,"roots":[null],"stats":{},"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":null,"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":{"files":null,"missingRoots":null},"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":{"files":"1"},"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":{"missingRoots":[1]},"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":[],"groups":[]})",
      R"({"id":"x","created":"1","roots":[],"stats":{},"groups":[]})",
      R"({"id":"x","created":1,"roots":[],"stats":{},"groups":[null]})",
      R"([])",
      "",
      "\xEF\xBB\xBF",
  };
  for (const auto& text : texts) {
    auto expected = byDocument(text);
    auto read = byReader(text);
    // A mismatch is reported without ending the loop, so one run lists every differing row. The
    // cut to 300 characters keeps the deeply nested row from filling the output.
    EXPECT_EQ(read.has_value(), expected.has_value()) << text.substr(0, 300);
    if (read && expected) {
      EXPECT_EQ(*read, *expected) << text.substr(0, 300);
    }
  }
}

TEST(ScanReader, SizeInodeAndDeviceReadWholeNumbersAlike) {
  for (const char* key : {"size", "inode", "device"}) {
    for (const auto& c : testing_support::integerSpellings()) {
      // The inode is the unsigned key of the three, so `-1` and `-1.0` are expected to be refused
      // there and read as -1 for the size and the device.
      const std::optional<int64_t> expected = c.readAs(key == std::string("inode"));
      std::string file =
          R"({"path":"/a","size":1,"inode":1,"device":1,"created":4,"modified":5,"kind":"other","localVolume":true})";
      // The match includes the value, so the whole `"size":1` gives way to, say, `"size":2e0`,
      // which must read as 2.
      const std::string from = "\"" + std::string(key) + "\":1";
      file.replace(file.find(from), from.size(), "\"" + std::string(key) + "\":" + c.spelling);
      const std::string text =
          R"({"id":"x","created":1,"roots":[],"stats":{},"groups":[{"id":1,"kind":"exact","reason":"","others":[],"keeper":)" +
          file + "}]}";
      const std::string name = std::string(key) + " " + c.spelling;
      // Both routes are held to the table's value, not just to each other.
      for (const auto& read : {byReader(text), byDocument(text)}) {
        ASSERT_EQ(read.has_value(), expected.has_value()) << name;
        // A refusal that the table expects; there is no value left to compare.
        if (!read) continue;
        const FileEntry& e = read->groups.at(0).keeper;
        const int64_t got = key == std::string("size")    ? e.size
                            : key == std::string("inode") ? static_cast<int64_t>(e.inode)
                                                          : e.device;
        EXPECT_EQ(got, *expected) << name;
      }
    }
  }
}

TEST(ScanReader, AgreesOnRandomMutations) {
  Generator gen(7);
  // Separate from the generator's own random source, so changing the edits below leaves the
  // generated scans as they were.
  std::mt19937 rng(1234);
  // Returns an index from 0 to n - 1. `n` must not be 0, as n - 1 would wrap round to the largest
  // size_t.
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  // The second part begins with a zero byte, so its length of 11 has to be given. Its other bytes
  // are mostly fragments of multi-byte characters, which make broken UTF-8 when put in singly.
  const std::string interesting = std::string("{}[],:\"\\0123456789-+.eEntfrul aZ\t\n") +
                                  std::string("\x00\x1f\xC3\xA9\xED\xA0\xF0\x9F\xEF\xBB\xBF", 11);
  int agreed = 0;
  for (int round = 0; round < 40; ++round) {
    ScanResult r = gen.scan();
    json j = codec::encode(r);
    const std::string bases[] = {codec::scanRecord(r), j.dump(1, ' ', true)};
    for (const auto& base : bases) {
      for (int m = 0; m < 250; ++m) {
        std::string text = base;
        // One to three edits are made, each at a fresh position in the text as it then stands. The
        // emptiness check matters because a cut at position 0 leaves nothing for `pick` to index.
        for (int edits = 1 + static_cast<int>(pick(3)); edits > 0 && !text.empty(); --edits) {
          std::size_t at = pick(text.size());
          switch (pick(5)) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, interesting[pick(interesting.size())]); break;
            case 2: text[at] = interesting[pick(interesting.size())]; break;
            // Copies up to 23 bytes from elsewhere in the text, which can double a key or a piece
            // of structure.
            case 3: text.insert(at, text.substr(pick(text.size()), pick(24))); break;
            default: text.resize(at); break;
          }
        }
        // Such texts are left out since the two routes need not agree on them. They are not
        // counted either.
        if (hasRepeatedKey(text)) continue;
        auto expected = byDocument(text);
        auto read = byReader(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << text;
        // The assertion above has shown that both have a value or neither does, so `expected` can
        // be read here too.
        if (read) {
          ASSERT_EQ(*read, *expected) << text;
        }
        ++agreed;
      }
    }
  }
  // 40 scans, 2 base texts and 250 mutations make 20000 tries. The bound makes the test fail if
  // skipped texts ever take up a quarter of them or more.
  EXPECT_GT(agreed, 15000);
}
