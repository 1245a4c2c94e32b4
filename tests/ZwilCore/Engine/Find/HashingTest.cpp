#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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
