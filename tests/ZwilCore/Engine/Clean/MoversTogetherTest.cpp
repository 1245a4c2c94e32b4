// Every mover holds its keepers and the files it moves by one rule, so movers of different data
// folders working on one library at once never empty a group between them: a photo deletion
// racing a file cleanup that keeps the other copy of each pair. The photo library is read through
// the image module, so this runs with the image tests.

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
#include "ZwilCore/Engine/Clean/Cleaner.h"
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

TEST(MoversTogetherTest, APhotoDeletionAndACleanupOfAnotherDataFolderNeverEmptyAPair) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(raceOnce(300, 5, random), 0);
  }
}

}  // namespace
