#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/DeepFolders.h"
#include "support/Pattern.h"
#include "support/TempHome.h"
#include "support/UncheckedFolderPrint.h"

using namespace zwil;
using testing_support::pattern;
using testing_support::TempHome;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

using Groups = std::set<std::set<std::string>>;

// `base` with its byte at `at` changed.
std::string flipped(std::string base, size_t at) {
  base[at] = static_cast<char>(base[at] ^ 0x5a);
  return base;
}

FindOptions everything() {
  FindOptions options;
  options.scan.includeHidden = true;
  return options;
}

// Each group as the set of its files' names relative to `root`, keeper included.
Groups namesOf(const ScanResult& result, const fs::path& root) {
  Groups out;
  for (const DupGroup& g : result.groups) {
    std::set<std::string> names{fs::relative(g.keeper.path, root).string()};
    for (const FileEntry& e : g.others) names.insert(fs::relative(e.path, root).string());
    out.insert(names);
  }
  return out;
}

// Bytes this process has read through read() and its kin so far.
std::optional<long long> bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return std::nullopt;
}

}  // namespace

TEST(DuplicateFinder, GroupsByContentAcrossTheHeadBoundary) {
  const std::string head = pattern(65536, 1);
  const std::string big = pattern(3 * 1048576 + 5, 2);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    Groups expected;
  } cases[] = {
      {"65,536 equal bytes: settled by the heads", {{"a", head}, {"b", head}}, {{"a", "b"}}},
      {"65,536 bytes differing in the last", {{"a", head}, {"b", flipped(head, 65535)}}, {}},
      {"65,537 bytes, equal heads, different last byte",
       {{"a", head + "x"}, {"b", head + "y"}},
       {}},
      {"65,537 equal bytes", {{"a", head + "x"}, {"b", head + "x"}}, {{"a", "b"}}},
      {"65,535 bytes", {{"a", head.substr(1)}, {"b", head.substr(1)}}, {{"a", "b"}}},
      {"three files of which two match",
       {{"a", pattern(5000, 3)}, {"b", pattern(5000, 4)}, {"c", pattern(5000, 3)}},
       {{"a", "c"}}},
      {"several reads, differing only at the end",
       {{"a", big}, {"b", flipped(big, big.size() - 1)}, {"c", big}},
       {{"a", "c"}}},
      {"two pairs of one size",
       {{"a", pattern(900, 5)}, {"b", pattern(900, 6)}, {"c", pattern(900, 6)},
        {"d", pattern(900, 5)}},
       {{"a", "d"}, {"b", "c"}}},
      {"same size, nothing equal", {{"a", pattern(70000, 7)}, {"b", pattern(70000, 8)}}, {}},
      {"different sizes", {{"a", "abc"}, {"b", "abcd"}}, {}},
      {"files in subfolders", {{"x/a", "same"}, {"y/z/b", "same"}}, {{"x/a", "y/z/b"}}},
  };
  for (const Case& c : cases) {
    TempHome home;
    for (const auto& [name, content] : c.files) writeFile(home.work() / name, content);
    const ScanResult result = DuplicateFinder::find({home.work().string()}, everything());
    EXPECT_EQ(namesOf(result, home.work()), c.expected) << c.name;
    for (const DupGroup& g : result.groups) {
      EXPECT_EQ(g.kind, DupGroup::Kind::exact) << c.name;
      EXPECT_EQ(g.reason.rfind("Kept: ", 0), 0u) << c.name;
    }
  }
}

// A file read whole after its head goes on from the head's digest: each byte is read once.
TEST(DuplicateFinder, ReadsEachByteOfAPairOnce) {
  if (!bytesRead()) GTEST_SKIP() << "/proc/self/io is not readable";
  TempHome home;
  const std::string big = pattern(3 * 1048576 + 5, 2);
  writeFile(home.work() / "a", big);
  writeFile(home.work() / "b", big);
  const long long before = *bytesRead();
  const ScanResult result = DuplicateFinder::find({home.work().string()}, everything());
  const long long read = *bytesRead() - before;
  EXPECT_EQ(namesOf(result, home.work()), (Groups{{"a", "b"}}));
  // Both files whole, and a little for the walk; reading the heads again would add 128 KiB.
  EXPECT_GE(read, 2 * static_cast<long long>(big.size()));
  EXPECT_LT(read, 2 * static_cast<long long>(big.size()) + 65536);
}

TEST(DuplicateFinder, UnreadableFilesNeverGroup) {
  TempHome home;
  const fs::path dir = home.work();
  writeFile(dir / "open1", "same content");
  writeFile(dir / "open2", "same content");
  writeFile(dir / "shut1", "same content");
  writeFile(dir / "shut2", "same content");
  writeFile(dir / "lone-shut", "other stuff!");
  writeFile(dir / "lone-open", "other stuff!");
  for (const char* name : {"shut1", "shut2", "lone-shut"}) ::chmod((dir / name).c_str(), 0200);
  testing_support::handOver(dir.string());
  EXPECT_EQ(testing_support::runAsUnprivileged([&]() -> std::string {
              const ScanResult result = DuplicateFinder::find({dir.string()}, everything());
              const Groups got = namesOf(result, dir);
              if (got != Groups{{"open1", "open2"}})
                return "groups: " + std::to_string(got.size()) + " instead of open1+open2";
              return "";
            }),
            "");
}

TEST(DuplicateFinder, ProgressTextsEvery200Buckets) {
  struct Case {
    int buckets;
    std::vector<std::string> expected;
  } cases[] = {
      {199, {"Listing files…"}},
      {200, {"Listing files…", "Comparing files… 200/200"}},
      {401, {"Listing files…", "Comparing files… 200/401", "Comparing files… 400/401"}},
  };
  for (const Case& c : cases) {
    TempHome home;
    // One pair of equal files per size; a lone file of another size makes no bucket.
    for (int i = 1; i <= c.buckets; ++i) {
      const std::string content = pattern(static_cast<size_t>(i), static_cast<unsigned>(i));
      writeFile(home.work() / ("a" + std::to_string(i)), content);
      writeFile(home.work() / ("b" + std::to_string(i)), content);
    }
    writeFile(home.work() / "lone", pattern(5000, 1));
    std::vector<std::string> texts;
    const ScanResult result = DuplicateFinder::find(
        {home.work().string()}, everything(), [&](const std::string& t) { texts.push_back(t); });
    EXPECT_EQ(texts, c.expected) << c.buckets << " buckets";
    EXPECT_EQ(result.groups.size(), static_cast<size_t>(c.buckets));
  }
}

// A folder removed while the files are read is named with the folders not checked, and none of
// its files is offered, not even one read before it went: a group left with one file is dropped,
// a group keeps its other files. It goes when the progress text of bucket 200 comes, before its
// own files' buckets (the smallest sizes, read last) are read.
TEST(DuplicateFinder, AFolderRemovedWhileFilesAreReadIsNamedAndNotOffered) {
  TempHome home;
  const fs::path root = home.work();
  const fs::path gone = root / "gone";
  for (int size = 11; size <= 260; ++size) {
    const std::string content = pattern(static_cast<size_t>(size), static_cast<unsigned>(size));
    writeFile(root / "keep" / ("a" + std::to_string(size)), content);
    writeFile(root / "keep" / ("b" + std::to_string(size)), content);
  }
  for (int size = 1; size <= 10; ++size) {
    const std::string content = pattern(static_cast<size_t>(size), static_cast<unsigned>(size));
    writeFile(gone / ("a" + std::to_string(size)), content);
    writeFile(gone / ("b" + std::to_string(size)), content);
  }
  // The largest, read first: a pair with one copy in the folder, and a trio with one.
  writeFile(root / "keep/pair", pattern(1000, 1));
  writeFile(gone / "pair", pattern(1000, 1));
  for (const char* name : {"keep/trio1", "keep/trio2", "gone/trio"})
    writeFile(root / name, pattern(900, 2));

  const ScanResult result =
      DuplicateFinder::find({root.string()}, everything(), [&](const std::string& text) {
        if (text.starts_with("Comparing files\u2026 200/")) fs::remove_all(gone);
      });
  ASSERT_FALSE(fs::exists(gone));
  const std::vector<UncheckedFolder> named{{gone.string(), UncheckedFolder::Reason::removed}};
  EXPECT_EQ(result.stats.unreadableFolders, named);
  EXPECT_EQ(result.stats.skippedUnreadable, 1);
  Groups expected;
  for (int size = 11; size <= 260; ++size)
    expected.insert({"keep/a" + std::to_string(size), "keep/b" + std::to_string(size)});
  expected.insert({"keep/trio1", "keep/trio2"});
  EXPECT_EQ(namesOf(result, root), expected);
}

// A folder the walk already named (it holds a name too long to open, beside files it listed) and
// that is then removed while its files are read is still one folder not checked: counted once,
// named once, with the reason the walk found first.
TEST(DuplicateFinder, AFolderTheWalkNamedAndThenRemovedCountsOnce) {
  TempHome home;
  const fs::path root = home.work();
  for (int size = 11; size <= 220; ++size) {
    const std::string content = pattern(static_cast<size_t>(size), static_cast<unsigned>(size));
    writeFile(root / "keep" / ("a" + std::to_string(size)), content);
    writeFile(root / "keep" / ("b" + std::to_string(size)), content);
  }
  const std::vector<std::string> names = testing_support::chainLeaving(root, 60);
  std::string last = root.string();
  for (const std::string& n : names) last += "/" + n;
  const int dir = testing_support::makeFolderChain(root, names);
  ASSERT_GE(dir, 0);
  ASSERT_TRUE(testing_support::writeFileAt(dir, std::string(100, 'l'), "x"));  // too long to open
  ASSERT_TRUE(testing_support::writeFileAt(dir, "a", "small"));  // the smallest: read last
  ASSERT_TRUE(testing_support::writeFileAt(dir, "b", "small"));
  const int parent = ::openat(dir, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(dir);
  ASSERT_GE(parent, 0);

  const ScanResult result =
      DuplicateFinder::find({root.string()}, everything(), [&](const std::string& text) {
        if (text.starts_with("Comparing files\u2026 200/"))
          testing_support::removeBelow(parent, names.back());
      });
  const bool removed = ::faccessat(parent, names.back().c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0;
  ::close(parent);
  ASSERT_TRUE(removed);
  const std::vector<UncheckedFolder> named{{last, UncheckedFolder::Reason::tooLong}};
  EXPECT_EQ(result.stats.unreadableFolders, named);
  EXPECT_EQ(result.stats.skippedUnreadable, 1);
  EXPECT_EQ(result.groups.size(), 210u);  // the pair in the removed folder is not offered
  testing_support::removeBelow(AT_FDCWD, (root / names.front()).string());
}

// The walk polls the test too; counting its polls on the same tree tells when find's own start.
TEST(DuplicateFinder, CancellationStopsBeforeBucketsAreRead) {
  const auto counted = bytesRead();
  if (!counted) GTEST_SKIP() << "/proc/self/io is not readable";
  TempHome home;
  const fs::path dir = home.work();
  // The first bucket in line is the largest size; cancelling at bucket k must leave the later
  // buckets, many megabytes together, unread.
  writeFile(dir / "first-a", pattern(300000, 1));
  writeFile(dir / "first-b", pattern(300000, 1));
  for (unsigned i = 0; i < 40; ++i) {
    const std::string content = pattern(250000 - i, 100 + i);
    writeFile(dir / ("later-a" + std::to_string(i)), content);
    writeFile(dir / ("later-b" + std::to_string(i)), content);
  }
  const FindOptions options = everything();
  int walkPolls = 0;
  Scanner::walk({dir.string()}, options.scan, [&] { return ++walkPolls < 0; });

  for (int bucketsAllowed : {0, 1}) {
    int polls = 0;
    const Stop cancelled = [&] { return ++polls > walkPolls + bucketsAllowed; };
    const long long before = *bytesRead();
    try {
      DuplicateFinder::find({dir.string()}, options, {}, cancelled);
      ADD_FAILURE() << "find was not cancelled";
    } catch (const ZwilError& e) {
      EXPECT_EQ(e.message(), "Scan cancelled.");
    }
    const long long read = *bytesRead() - before;
    // Nothing at all, or the first bucket (heads and whole files) and nothing more.
    const long long allowed = bucketsAllowed == 0 ? 16384 : 2 * (65536 + 300000) + 16384;
    EXPECT_LE(read, allowed) << "buckets allowed: " << bucketsAllowed;
  }
}

namespace {

// Files of `size` bytes that take no disk space: reading them still costs the readers' time.
void writeSparse(const fs::path& path, off_t size) {
  writeFile(path, "");
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

}  // namespace

// Every bucket is handed to the readers at once here, so only a cancellation noticed while they
// read can stop them.
TEST(DuplicateFinder, CancellationStopsTheReadersOfLargeFiles) {
  if (!bytesRead()) GTEST_SKIP() << "/proc/self/io is not readable";
  TempHome home;
  const fs::path dir = home.work();
  constexpr off_t kGiB = off_t{1} << 30;
  for (int i = 0; i < 3; ++i) {
    // Equal heads and equal tails: the whole of every file must be read to settle a pair.
    writeSparse(dir / ("big" + std::to_string(i) + "-a"), kGiB + i);
    writeSparse(dir / ("big" + std::to_string(i) + "-b"), kGiB + i);
  }
  const long long before = *bytesRead();
  long long atStop = -1;
  // Stop once the readers are well into the files.
  const Stop stop = [&] {
    if (atStop < 0 && *bytesRead() - before > 256LL << 20) atStop = *bytesRead();
    return atStop >= 0;
  };
  try {
    DuplicateFinder::find({dir.string()}, everything(), {}, stop);
    ADD_FAILURE() << "find was not cancelled";
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.message(), "Scan cancelled.");
  }
  ASSERT_GE(atStop, 0);
  // Each reader finishes at most the chunk it is reading; far less than one more file is read
  // (the bound leaves room for a busy machine, never for reading on to the end).
  EXPECT_LT(*bytesRead() - atStop, kGiB);
}

// Text i is sent once the readers are near bucket i: at most the readers' queue lies between.
TEST(DuplicateFinder, ProgressKeepsPaceWithTheReading) {
  if (!bytesRead()) GTEST_SKIP() << "/proc/self/io is not readable";
  TempHome home;
  const fs::path dir = home.work();
  constexpr int kBuckets = 600;
  constexpr size_t kBase = 20000;
  // Bucket i (in the order read, larger sizes first) holds two files of kBase + kBuckets - i bytes.
  for (int i = 1; i <= kBuckets; ++i) {
    const std::string content = pattern(kBase + static_cast<size_t>(kBuckets - i), static_cast<unsigned>(i));
    writeFile(dir / ("a" + std::to_string(i)), content);
    writeFile(dir / ("b" + std::to_string(i)), content);
  }
  // Bytes of the first k buckets.
  const auto bytesOfBuckets = [&](int k) {
    long long total = 0;
    for (int i = 1; i <= k; ++i) total += 2 * static_cast<long long>(kBase + static_cast<size_t>(kBuckets - i));
    return total;
  };
  // Far more than any queue of readers (a few jobs each), far fewer than the texts' spacing.
  constexpr int kSlack = 100;
  const long long before = *bytesRead();
  std::vector<std::pair<int, long long>> seen;  // bucket of each text, bytes read by then
  DuplicateFinder::find({dir.string()}, everything(), [&](const std::string& text) {
    const std::string prefix = "Comparing files\u2026 ";
    if (text.rfind(prefix, 0) == 0) seen.emplace_back(std::stoi(text.substr(prefix.size())), *bytesRead() - before);
  });
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [bucket, read] : seen) {
    EXPECT_GE(read, bytesOfBuckets(bucket - kSlack)) << "text " << bucket;
    EXPECT_LE(read, bytesOfBuckets(bucket - 1) + 16384) << "text " << bucket;
  }
}

TEST(DuplicateFinder, OrdersGroupsByBytesAndNumbersThem) {
  TempHome home;
  const fs::path dir = home.work();
  // Reclaims: 2 × 3000, 1 × 9000, 1 × 10, 1 × 5000.
  for (const char* n : {"t1", "t2", "t3"}) writeFile(dir / n, pattern(3000, 1));
  for (const char* n : {"n1", "n2"}) writeFile(dir / n, pattern(9000, 2));
  for (const char* n : {"s1", "s2"}) writeFile(dir / n, pattern(10, 3));
  for (const char* n : {"f1", "f2"}) writeFile(dir / n, pattern(5000, 4));
  const ScanResult result = DuplicateFinder::find({dir.string()}, everything());
  ASSERT_EQ(result.groups.size(), 4u);
  const std::vector<int64_t> reclaim = {9000, 6000, 5000, 10};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(result.groups[i].id, static_cast<int64_t>(i + 1));
    EXPECT_EQ(result.groups[i].reclaimBytes(), reclaim[i]);
  }
  // Others in path order, the keeper among none of them.
  const DupGroup& three = result.groups[1];
  ASSERT_EQ(three.others.size(), 2u);
  EXPECT_LT(three.others[0].path, three.others[1].path);
  for (const FileEntry& e : three.others) EXPECT_NE(e, three.keeper);
  EXPECT_EQ(result.stats.files, 9);
  EXPECT_EQ(result.id.size(), 24u);
}

TEST(DuplicateFinder, ExactGroupsComeBeforeSimilarOnes) {
  auto group = [](DupGroup::Kind kind, int64_t bytes, const char* name) {
    DupGroup g;
    g.kind = kind;
    g.keeper.path = std::string("/k/") + name;
    FileEntry other;
    other.path = std::string("/o/") + name;
    other.size = bytes;
    g.others.push_back(other);
    return g;
  };
  using K = DupGroup::Kind;
  std::vector<DupGroup> groups = {group(K::similar, 1'000'000'000, "huge similar"),
                                  group(K::exact, 1, "tiny exact"),
                                  group(K::exact, 50, "mid exact"),
                                  group(K::similar, 7, "small similar"),
                                  group(K::exact, 50, "mid exact, formed later")};
  DuplicateFinder::sortAndNumber(groups);
  std::vector<std::string> got;
  for (const DupGroup& g : groups) got.push_back(g.keeper.path.substr(3));
  EXPECT_EQ(got, (std::vector<std::string>{"mid exact", "mid exact, formed later", "tiny exact",
                                           "huge similar", "small similar"}));
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].id, static_cast<int64_t>(i + 1));
}

TEST(DuplicateFinder, OrderIsAStableSortOfManyGroups) {
  // Many groups with many ties, in an order whose permutation has long cycles: each group must
  // land where a stable sort by (exact first, bytes reclaimed, larger first) puts it.
  std::mt19937 random(11);
  std::vector<DupGroup> groups;
  for (int i = 0; i < 2000; ++i) {
    DupGroup g;
    g.kind = random() % 3 == 0 ? DupGroup::Kind::similar : DupGroup::Kind::exact;
    g.keeper.path = "/k/" + std::to_string(i);
    for (unsigned k = 0; k < 1 + random() % 3; ++k) {
      FileEntry other;
      other.size = static_cast<int64_t>(random() % 20);
      g.others.push_back(other);
    }
    g.reason = "Kept: " + std::string(static_cast<size_t>(i % 40), 'r');
    groups.push_back(std::move(g));
  }
  std::vector<DupGroup> want = groups;
  std::stable_sort(want.begin(), want.end(), [](const DupGroup& a, const DupGroup& b) {
    if (a.kind != b.kind) return a.kind == DupGroup::Kind::exact;
    return a.reclaimBytes() > b.reclaimBytes();
  });
  for (size_t i = 0; i < want.size(); ++i) want[i].id = static_cast<int64_t>(i + 1);
  DuplicateFinder::sortAndNumber(groups);
  EXPECT_EQ(groups, want);
}

TEST(DuplicateFinder, GroupMembersAreTheEntriesTheWalkListed) {
  // Enough files that the walk's list spans several chunks, with groups spread over all of them
  // and files of no group between, some in a synced folder: every member must be the very entry
  // the walk gives for its path.
  TempHome home;
  const fs::path root = home.work();
  for (int i = 0; i < 9000; ++i) {
    const std::string folder =
        i % 7 == 0 ? "Dropbox/" + std::to_string(i % 50) : std::to_string(i % 50);
    const std::string content =
        i % 3 == 0 ? "copy " + std::to_string((i / 3) % 600) : "own " + std::to_string(i);
    writeFile(root / folder / ("f" + std::to_string(i)), content);
  }
  const ScanResult result = DuplicateFinder::find({root.string()}, everything());
  const WalkResult walked = Scanner::walk({root.string()}, everything().scan);
  std::map<std::string, FileEntry> byPath;
  for (const FileEntry& e : walked.files) byPath.emplace(e.path, e);
  ASSERT_EQ(result.groups.size(), 600u);
  size_t members = 0;
  bool synced = false;
  for (const DupGroup& g : result.groups) {
    ASSERT_EQ(g.keeper, byPath.at(g.keeper.path));
    for (const FileEntry& e : g.others) ASSERT_EQ(e, byPath.at(e.path));
    members += 1 + g.others.size();
    synced = synced || g.cloudWarning().has_value();
  }
  EXPECT_EQ(members, 3000u);
  EXPECT_TRUE(synced);
}

TEST(DuplicateFinder, RootsKeepTheirGivenFormAndKeepFoldersAreCanonical) {
  TempHome home;
  const fs::path real = home.work() / "real";
  writeFile(real / "Downloads/photo.jpg", "same bytes");
  writeFile(real / "Archive/photo.jpg", "same bytes");
  const fs::path link = home.root() / "link";
  fs::create_directory_symlink(real, link);
  const std::string missing = (home.work() / "gone").string();

  FindOptions options = everything();
  // Through the link: must still match the walked, canonical paths.
  options.keepIn = {(link / "Downloads").string()};
  const ScanResult result = DuplicateFinder::find({link.string(), missing}, options);
  EXPECT_EQ(result.roots, (std::vector<std::string>{link.string(), missing}));
  EXPECT_EQ(result.stats.missingRoots.size(), 1u);
  ASSERT_EQ(result.groups.size(), 1u);
  const DupGroup& g = result.groups[0];
  EXPECT_EQ(g.keeper.path, (real / "Downloads/photo.jpg").string());
  EXPECT_EQ(g.others.at(0).path, (real / "Archive/photo.jpg").string());
  EXPECT_NE(g.reason.find("in a folder you chose to keep"), std::string::npos) << g.reason;
}

TEST(DuplicateFinder, WalkErrorsPassThrough) {
  TempHome home;
  const std::string missing = (home.work() / "nowhere").string();
  try {
    DuplicateFinder::find({missing});
    ADD_FAILURE() << "no error";
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.message(), "Folder not found: " + missing);
  }
}

TEST(DuplicateFinder, SameTreeSameGroupsInSameOrder) {
  TempHome home;
  for (int i = 0; i < 30; ++i) {
    const std::string content = pattern(static_cast<size_t>(100 + i % 5), static_cast<unsigned>(i % 10));
    writeFile(home.work() / ("d" + std::to_string(i % 4)) / ("f" + std::to_string(i)), content);
  }
  auto groupsOf = [&] {
    auto r = DuplicateFinder::find({home.work().string()}, everything());
    return r.groups;
  };
  const auto first = groupsOf();
  EXPECT_FALSE(first.empty());
  for (int run = 0; run < 3; ++run) EXPECT_EQ(groupsOf(), first);
}
