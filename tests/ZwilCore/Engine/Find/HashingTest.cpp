#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Find/Hashing.h"
#include "support/AsUser.h"
#include "support/Pattern.h"
#include "support/TempHome.h"

using namespace zwil;
using testing_support::pattern;
using testing_support::TempHome;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

constexpr const char* kEmptyDigest =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The system's own sha256sum, an independent check of multi-read files.
std::string coreutilsDigest(const fs::path& p) {
  std::string cmd = "sha256sum '" + p.string() + "'";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return "";
  char buf[65] = {};
  size_t got = fread(buf, 1, 64, f);
  pclose(f);
  return std::string(buf, got);
}

// A find's request; every field spelled out.
Hashing::Request request(std::optional<int64_t> limit, int64_t expectedSize,
                         Hashing::HeadState* keep = nullptr,
                         const Hashing::HeadState* from = nullptr) {
  Hashing::Request r;
  r.limit = limit;
  r.expectedSize = expectedSize;
  r.keep = keep;
  r.from = from;
  return r;
}

// Read calls this thread has made so far (the kernel's task I/O accounting), or -1 when the
// kernel does not keep it.
long readCalls() {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

}  // namespace

TEST(Sha256, KnownContentsAndLimits) {
  TempHome home;
  const fs::path dir = home.work();
  writeFile(dir / "empty", "");
  writeFile(dir / "abc", "abc");
  writeFile(dir / "million-a", std::string(1000000, 'a'));
  const std::string big = pattern(3 * 1048576 + 17);
  writeFile(dir / "big", big);
  writeFile(dir / "big-head", big.substr(0, 65536));
  writeFile(dir / "mib", pattern(1048576, 2));
  writeFile(dir / "mib-plus-one", pattern(1048577, 3));

  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  struct Case {
    const char* name;
    fs::path file;
    std::optional<int64_t> limit;
    std::string expected;
  } cases[] = {
      {"empty file", dir / "empty", std::nullopt, kEmptyDigest},
      {"abc", dir / "abc", std::nullopt, abc},
      {"limit above the size", dir / "abc", 65536, abc},
      {"limit 0 reads nothing", dir / "abc", 0, kEmptyDigest},
      {"negative limit reads nothing", dir / "abc", -5, kEmptyDigest},
      {"limit 1", dir / "abc",
       1, "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"},
      {"one million a", dir / "million-a", std::nullopt,
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"several reads", dir / "big", std::nullopt, coreutilsDigest(dir / "big")},
      {"head of a large file", dir / "big", 65536, coreutilsDigest(dir / "big-head")},
      {"exactly one read", dir / "mib", std::nullopt, coreutilsDigest(dir / "mib")},
      {"limit of one read", dir / "mib", 1048576, coreutilsDigest(dir / "mib")},
      {"one read and one byte", dir / "mib-plus-one", std::nullopt,
       coreutilsDigest(dir / "mib-plus-one")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.expected.size(), 64u) << c.name;
    EXPECT_EQ(Hashing::sha256(c.file.string(), c.limit), c.expected) << c.name;
  }
}

TEST(Sha256, AbsentWhenTheFileCannotBeReadWhole) {
  TempHome home;
  writeFile(home.work() / "a", "x");
  EXPECT_EQ(Hashing::sha256((home.work() / "missing").string()), std::nullopt);
  EXPECT_EQ(Hashing::sha256((home.work() / "missing").string(), 0), std::nullopt);
  // A folder opens for reading but every read fails: that must not pass for an empty file's
  // digest, or two such paths would look identical.
  EXPECT_EQ(Hashing::sha256(home.work().string()), std::nullopt);
  EXPECT_EQ(Hashing::sha256(home.work().string(), 65536), std::nullopt);
}

TEST(Sha256, AbsentWithoutReadPermission) {
  TempHome home;
  const fs::path secret = home.work() / "secret";
  writeFile(secret, "hidden content");
  ::chmod(secret.c_str(), 0200);
  testing_support::handOver(home.work().string());
  EXPECT_EQ(testing_support::runAsUnprivileged([&]() -> std::string {
              if (Hashing::sha256(secret.string())) return "unreadable file gave a digest";
              if (Hashing::sha256(secret.string(), 0)) return "limit 0 gave a digest";
              return "";
            }),
            "");
}

TEST(ParallelDigests, OneEntryPerPathInOrder) {
  TempHome home;
  std::vector<std::string> all;
  for (int i = 0; i < 20; ++i) {
    const fs::path p = home.work() / ("f" + std::to_string(i));
    // Index 5 is missing; 11 and 12 hold equal content.
    if (i != 5) writeFile(p, pattern(70000 + static_cast<size_t>(i == 12 ? 11 : i), i == 12 ? 11 : i));
    all.push_back(p.string());
  }
  EXPECT_TRUE(Hashing::parallelDigests({}).empty());
  // Serial (7), the first parallel size (8), a chunk split unevenly (9 over 8 workers), more.
  for (size_t n : {1u, 7u, 8u, 9u, 20u}) {
    const std::vector<std::string> paths(all.begin(), all.begin() + static_cast<long>(n));
    for (std::optional<int64_t> limit : {std::optional<int64_t>{}, std::optional<int64_t>{65536}}) {
      const auto got = Hashing::parallelDigests(paths, limit);
      ASSERT_EQ(got.size(), n);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(got[i], Hashing::sha256(paths[i], limit)) << "n=" << n << " i=" << i;
        EXPECT_EQ(got[i].has_value(), i != 5) << "n=" << n << " i=" << i;
      }
      if (n == 20) {
        EXPECT_EQ(got[11], got[12]);
        EXPECT_NE(got[10], got[11]);
      }
    }
  }
}

// A find knows each file's size from the walk: a read that stops short exactly there ends the
// digest, and a whole-file digest goes on from its head's state. A file that grew or shrank since
// the walk is still read to its real end, so its digest is that of its content.
TEST(Sha256, FromTheWalksSizeAndTheHeadsState) {
  TempHome home;
  const fs::path dir = home.work();
  constexpr int64_t kHead = 65536;
  constexpr int64_t kChunk = Hashing::kReadChunk;
  for (int64_t size : {int64_t{0}, int64_t{1}, kHead - 1, kHead, kHead + 1, kChunk, kChunk + 1,
                       kHead + kChunk, 3 * kChunk + 17}) {
    const fs::path file = dir / ("f" + std::to_string(size));
    writeFile(file, pattern(static_cast<size_t>(size), static_cast<unsigned>(size % 97)));
    const auto whole = Hashing::sha256(file.string());
    const auto head = Hashing::sha256(file.string(), kHead);
    ASSERT_TRUE(whole && head) << size;
    EXPECT_EQ(whole, coreutilsDigest(file)) << size;
    for (int64_t expected : {int64_t{-1}, size, size > 0 ? size - 1 : 0, size + 1, size + kChunk}) {
      const std::string at =
          "size " + std::to_string(size) + ", walk saw " + std::to_string(expected);
      EXPECT_EQ(Hashing::sha256(file.string(), request(std::nullopt, expected)), whole) << at;
      Hashing::HeadState state;
      EXPECT_EQ(Hashing::sha256(file.string(), request(kHead, expected, &state)), head) << at;
      // A state is kept only where the head is not the whole file's end already.
      EXPECT_EQ(state.held(), size >= kHead) << at;
      EXPECT_EQ(Hashing::sha256(file.string(), request(std::nullopt, expected, nullptr, &state)),
                whole)
          << at;
    }
  }
}

TEST(Sha256, GoingOnFromAHeadTakesTheRestAsItIsNow) {
  TempHome home;
  const fs::path file = home.work() / "f";
  const std::string first = pattern(200000, 1);
  writeFile(file, first);
  Hashing::HeadState state;
  ASSERT_TRUE(Hashing::sha256(file.string(), request(65536, -1, &state)));
  ASSERT_EQ(state.bytes(), 65536);
  // Grown and shrunk after the head was read: the digest is of the head then and the rest now,
  // which is the file's own digest while the head is unchanged.
  const std::string grown = first + pattern(5000, 2);
  writeFile(file, grown);
  EXPECT_EQ(Hashing::sha256(file.string(), request(std::nullopt, 200000, nullptr, &state)),
            coreutilsDigest(file));
  writeFile(file, first.substr(0, 70000));
  EXPECT_EQ(Hashing::sha256(file.string(), request(std::nullopt, 200000, nullptr, &state)),
            coreutilsDigest(file));
  fs::remove(file);
  EXPECT_EQ(Hashing::sha256(file.string(), request(std::nullopt, -1, nullptr, &state)),
            std::nullopt);
}

// The reads a digest makes, counted by the kernel for this thread: where the walk's size says the
// end is reached, no read is made only to meet it, and a whole file read after its head does not
// read the head again.
TEST(Sha256, OneReadWhereTheSizeSaysTheEndIsReached) {
  if (readCalls() < 0) GTEST_SKIP() << "the kernel keeps no per-thread read count";
  TempHome home;
  const fs::path dir = home.work();
  constexpr int64_t kChunk = Hashing::kReadChunk;
  Hashing::sha256((dir / "warm-up").string());  // the crypto library's own first-use reads
  writeFile(dir / "warm-up", "x");
  Hashing::sha256((dir / "warm-up").string());
  struct Case {
    const char* name;
    int64_t size;
    std::optional<int64_t> limit;
    bool fromHead;
    long reads;
  } cases[] = {
      {"small file, whole in its head", 100, 65536, false, 1},
      {"empty file", 0, 65536, false, 1},
      {"head of a larger file", 200000, 65536, false, 1},
      {"whole small file", 5000, std::nullopt, false, 1},
      {"whole file of one chunk", kChunk, std::nullopt, false, 1},
      {"rest after the head, under a chunk", 65536 + kChunk / 2, std::nullopt, true, 1},
      {"rest after the head, exactly a chunk", 65536 + kChunk, std::nullopt, true, 1},
      {"rest after the head, several chunks", 3 * kChunk + 17, std::nullopt, true, 3},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / c.name;
    writeFile(file, pattern(static_cast<size_t>(c.size), 7));
    Hashing::HeadState state;
    if (c.fromHead) {
      ASSERT_TRUE(Hashing::sha256(file.string(), request(65536, -1, &state))) << c.name;
    }
    // Reading the count reads too: what one look costs is taken off.
    const long first = readCalls();
    const long before = readCalls();
    const auto digest = Hashing::sha256(file.string(), request(c.limit, c.size, nullptr, &state));
    EXPECT_EQ(readCalls() - before - (before - first), c.reads) << c.name;
    EXPECT_EQ(digest, c.limit ? Hashing::sha256(file.string(), c.limit) : coreutilsDigest(file))
        << c.name;
  }
}
