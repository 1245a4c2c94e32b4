#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Walk/WalkedFiles.h"

using zwil::FileEntry;
using zwil::WalkedFiles;

namespace {

constexpr const char* kProviders[] = {"Dropbox", "iCloud Drive", "Google Drive"};

// File i of a list long enough to span several chunks of records and of path bytes, with every
// field varied: kinds, missing times, remote volumes, sync providers, names of many lengths.
FileEntry sample(std::size_t i) {
  FileEntry e;
  const std::string folder = "/data/" + std::string(i % 97, 'f') + "/Ảnh" + std::to_string(i / 50);
  e.path = folder + "/" + std::string(1 + (i * 7) % 180, 'n') + std::to_string(i) + ".jpg";
  e.size = static_cast<int64_t>(i * 1'000'003 % 5'000'000'000);
  e.inode = (i * 2'654'435'761ull) | (i % 5 == 0 ? 1ull << 63 : 0);
  e.device = static_cast<int32_t>(i % 3) - 1;  // -1 as a device's low 32 bits may read
  e.created = i % 4 == 0 ? zwil::kDistantPast : zwil::dateFromMillis(1.7e12 + static_cast<double>(i) * 0.125);
  e.modified = zwil::dateFromMillis(1.6e12 + static_cast<double>(i));
  e.kind = static_cast<FileEntry::Kind>(i % 4);
  if (i % 11 == 0) e.cloudSync = kProviders[i % 3];
  e.localVolume = i % 13 != 0;
  if (i % 6 != 0)
    e.exactTimes = platform::ExactTimes{static_cast<int64_t>(1'600'000'000'000'000'000 + i),
                                        -static_cast<int64_t>(i)};
  return e;
}

void add(WalkedFiles& files, const FileEntry& e) {
  const std::size_t slash = e.path.rfind('/');
  WalkedFiles::Facts f;
  f.size = e.size;
  f.inode = e.inode;
  f.device = e.device;
  f.created = e.created;
  f.modified = e.modified;
  f.kind = e.kind;
  f.localVolume = e.localVolume;
  f.exactTimes = e.exactTimes;
  const std::string_view stored = files.add(std::string_view(e.path).substr(0, slash),
                                            std::string_view(e.path).substr(slash + 1), f);
  ASSERT_EQ(stored, e.path);
  if (e.cloudSync) files.setCloudSync(*e.cloudSync);
}

constexpr std::size_t kFiles = 50'000;  // over three chunks of records, several of path bytes

WalkedFiles sampleList() {
  WalkedFiles files;
  for (std::size_t i = 0; i < kFiles; ++i) add(files, sample(i));
  return files;
}

}  // namespace

TEST(WalkedFiles, EveryFileComesBackAsItsEntry) {
  WalkedFiles files = sampleList();
  ASSERT_EQ(files.size(), kFiles);
  for (std::size_t i = 0; i < kFiles; ++i) {
    const FileEntry want = sample(i);
    ASSERT_EQ(files.entry(i), want) << i;
    ASSERT_EQ(files.sizeOf(i), want.size);
    ASSERT_EQ(files.pathOf(i), want.path);
    ASSERT_EQ(std::strlen(files.cPathOf(i)), want.path.size()) << "NUL-terminated as stored";
  }
  const std::vector<FileEntry> all = files.takeEntries();
  ASSERT_EQ(all.size(), kFiles);
  for (std::size_t i = 0; i < kFiles; ++i) ASSERT_EQ(all[i], sample(i)) << i;
  EXPECT_TRUE(files.empty());
}

TEST(WalkedFiles, KeepingSomeFilesRenumbersThemInOrder) {
  struct Case {
    const char* what;
    std::vector<std::size_t> kept;
  };
  std::vector<std::size_t> sparse;
  for (std::size_t i = 5; i < kFiles; i += 37) sparse.push_back(i);
  sparse.push_back(kFiles - 1);
  std::vector<std::size_t> every(kFiles);
  for (std::size_t i = 0; i < kFiles; ++i) every[i] = i;
  const Case cases[] = {{"none", {}},
                        {"the first and the last", {0, kFiles - 1}},
                        {"one in 37, across every chunk", sparse},
                        {"all", every}};
  for (const Case& c : cases) {
    WalkedFiles files = sampleList();
    files.keepOnly(c.kept);
    ASSERT_EQ(files.size(), c.kept.size()) << c.what;
    for (std::size_t k = 0; k < c.kept.size(); ++k)
      ASSERT_EQ(files.entry(k), sample(c.kept[k])) << c.what << " " << k;
  }
}

TEST(WalkedFiles, EntriesTakenInAnyOrderGoWhereAsked) {
  WalkedFiles files = sampleList();
  std::vector<std::size_t> kept;
  for (std::size_t i = 3; i < kFiles; i += 5) kept.push_back(i);
  files.keepOnly(kept);
  // Asked in a shuffled order, as groups name their files.
  std::vector<FileEntry> into(kept.size());
  std::vector<std::pair<std::size_t, FileEntry*>> wanted;
  for (std::size_t k = 0; k < kept.size(); ++k) wanted.emplace_back(k, &into[k]);
  std::shuffle(wanted.begin(), wanted.end(), std::mt19937(7));
  files.takeInto(wanted);
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(into[k], sample(kept[k])) << k;
  EXPECT_TRUE(files.empty());
}

TEST(WalkedFiles, PathsLongerThanTheKernelTakesWholeAndThanAChunkAreKept) {
  // The walk opens folders from their parents, so it can list a path of any length.
  WalkedFiles files;
  const std::string folder = "/" + std::string(40'000, 'd');
  const std::string longer(70'000, 'x');  // past 64 KiB
  const std::string longest((1 << 20) + 10, 'y');  // past one chunk of path bytes
  add(files, sample(1));
  FileEntry big = sample(2);
  big.path = folder + "/" + longer;
  add(files, big);
  FileEntry huge = sample(3);
  huge.path = folder + "/" + longest;
  add(files, huge);
  add(files, sample(4));
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files.entry(0), sample(1));
  EXPECT_EQ(files.entry(1), big);
  EXPECT_EQ(files.entry(2), huge);
  EXPECT_EQ(std::strlen(files.cPathOf(2)), huge.path.size());
  EXPECT_EQ(files.entry(3), sample(4));
  files.keepOnly({1, 2});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.entry(0), big);
  EXPECT_EQ(files.entry(1), huge);
}

TEST(WalkedFiles, PathsStayWhereTheyWereStoredWhateverTheirLengths) {
  // Each path and its NUL need length + 1 bytes: a path that would fill a chunk of path bytes to
  // its last byte, with no room for its NUL, and the one that fills it exactly, NUL included, both
  // leave every path stored before where it was (the readers hold them while the list grows).
  constexpr std::size_t kChunk = 1 << 20;
  for (std::size_t lessRoom : {0u, 1u, 2u}) {
    WalkedFiles files;
    FileEntry first = sample(1);
    add(files, first);
    const char* stored = files.cPathOf(0);
    FileEntry filling = sample(2);
    const std::size_t length = kChunk - (first.path.size() + 1) - lessRoom;
    filling.path = "/" + std::string(length - 1, 'z');
    add(files, filling);
    add(files, sample(3));
    ASSERT_EQ(files.cPathOf(0), stored) << lessRoom;
    for (std::size_t i = 0; i < 3; ++i)
      ASSERT_EQ(std::strlen(files.cPathOf(i)), files.pathOf(i).size()) << lessRoom << " " << i;
    EXPECT_EQ(files.entry(1), filling) << lessRoom;
    EXPECT_EQ(files.entry(2), sample(3)) << lessRoom;
  }
}
