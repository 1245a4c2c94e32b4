// Every mover holds its keepers and the files it moves by one rule, so movers of different data
// folders working on one library at once never empty a group between them: a photo deletion
// racing a file cleanup that keeps the other copy of each pair, and the locks' own checks.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <latch>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../Photos/PhotoFixtures.h"
#include "CleanFixtures.h"
#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

// One round: `pairs` identical pairs Originals/pNNNN.jpg and Imports/pNNNN (1).jpg in the photo
// library; the photo deletion keeps Originals, a cleanup from another data folder keeps Imports,
// and both start at once, each after its own random delay of up to `spreadMs`. Returns the
// number of pairs left without a copy in the library.
int raceOnce(int pairs, int spreadMs, std::mt19937& random) {
  PhotoHome photos;
  std::vector<std::string> originals, imports;
  for (int i = 0; i < pairs; ++i) {
    const std::string n = std::to_string(1000 + i);
    originals.push_back(photos.at("Originals/p" + n + ".jpg"));
    imports.push_back(photos.at("Imports/p" + n + " (1).jpg"));
    writeFile(originals.back(), "photo " + n);
    writeFile(imports.back(), "photo " + n);
  }
  std::map<std::string, PhotoAsset> byName;  // file name → the photo as fetched
  for (const PhotoAsset& a :
       PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt))
    byName[a.filename] = a;
  std::vector<PhotoLibrary::DeletionGroup> photoGroups;
  std::vector<DupGroup> fileGroups;
  for (int i = 0; i < pairs; ++i) {
    const auto at = static_cast<std::size_t>(i);
    photoGroups.push_back({i + 1,
                           byName.at(fs::path(originals[at]).filename().string()),
                           {byName.at(fs::path(imports[at]).filename().string())}});
    fileGroups.push_back(group(i + 1, entryFor(imports[at]), {entryFor(originals[at])}));
  }
  const ZwilStore otherStore(photos.home.root() / "other-data");

  std::uniform_int_distribution<int> delay(0, spreadMs);
  const auto photoDelay = std::chrono::milliseconds(delay(random));
  const auto cleanDelay = std::chrono::milliseconds(delay(random));
  std::latch start(2);
  PhotoLibrary::PhotoQuestions questions;
  questions.deletion = [&](const std::vector<std::string>&) {
    start.arrive_and_wait();
    std::this_thread::sleep_for(photoDelay);
    return true;
  };
  PhotoLibrary::DeletionOutcome photoOutcome;
  std::string photoError;
  std::thread photoMover([&] {
    try {
      photoOutcome = PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), photoGroups, questions);
    } catch (const std::exception& e) {
      photoError = e.what();
    }
  });
  start.arrive_and_wait();
  std::this_thread::sleep_for(cleanDelay);
  Cleaner::Outcome cleaned;
  const std::string cleanError =
      errorOf([&] { cleaned = Cleaner::trash(scanOf(fileGroups), {}, otherStore); });
  photoMover.join();
  EXPECT_EQ(photoError, "");
  EXPECT_EQ(cleanError, "<no error>");

  int lost = 0;
  for (std::size_t i = 0; i < originals.size(); ++i)
    if (!fs::exists(originals[i]) && !fs::exists(imports[i])) ++lost;
  std::cout << "photo deletion +" << photoDelay.count() << " ms moved " << photoOutcome.moved
            << ", cleanup +" << cleanDelay.count() << " ms moved " << cleaned.moved
            << ", pairs without a copy: " << lost << "\n";
  return lost;
}

TEST(MoversTogether, APhotoDeletionAndACleanupOfAnotherDataFolderNeverEmptyAPair) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(raceOnce(300, 5, random), 0);
  }
}

class FileHoldsTest : public ::testing::Test, protected CleanHome {
 protected:
  ~FileHoldsTest() override { afterLookForTests = nullptr; }
  FileEntry file(const std::string& relative, const std::string& content) const {
    return makeFile(home.work() / relative, content);
  }
  static inline std::string swapIn;  // the file the seam renames over the one looked at
};

// Another file renamed over the one looked at, before it is opened, on the same file system: the
// lock would land on the newcomer, so the file counts as changed and nothing moves.
TEST_F(FileHoldsTest, TheLockIsTakenOnlyOnTheFileLookedAt) {
  const FileEntry keeper = file("k", "same");
  const FileEntry other = file("o", "same");
  writeFile(home.work() / "newcomer", "new!");
  swapIn = (home.work() / "newcomer").string();
  afterLookForTests = [](const std::string& path) {
    if (!swapIn.empty() && path.ends_with("/o")) {
      fs::rename(swapIn, path);
      swapIn.clear();
    }
  };
  const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(2, keeper, {other})}), {}, store);
  EXPECT_EQ(outcome.skipped,
            std::vector<std::string>{other.path + ": changed or gone since the scan"});
  EXPECT_EQ(outcome.moved, 0);
  EXPECT_EQ(readFile(other.path), "new!");
  EXPECT_EQ(readFile(keeper.path), "same");
}

// A file to move that is another name of a keeper the cleanup does not hold (another file took
// that keeper's name) takes its own lock: another mover that keeps it keeps it.
TEST_F(FileHoldsTest, OnlyAKeeperHeldExemptsItsOtherNamesFromTheLock) {
  const FileEntry kept = file("k2", "same");
  const FileEntry gone = file("k1", "same");
  fs::create_hard_link(gone.path, home.work() / "link");
  const FileEntry link = entryFor(home.work() / "link");
  writeFile(home.work() / "replacement", "another");
  fs::rename(home.work() / "replacement", gone.path);
  // Another mover keeps the link's file.
  const platform::Descriptor otherMover(::open(link.path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(otherMover.get(), LOCK_SH | LOCK_NB), 0);
  CleanOptions options;
  options.keepPaths = {kept.path, gone.path};
  const Cleaner::Outcome outcome =
      Cleaner::trash(scanOf({group(3, kept, {gone, link})}), options, store);
  EXPECT_EQ(outcome.skipped, std::vector<std::string>{link.path + ": in use by another cleanup " +
                                                      kDash + " not touched"});
  EXPECT_TRUE(there(link.path));
}

}  // namespace
