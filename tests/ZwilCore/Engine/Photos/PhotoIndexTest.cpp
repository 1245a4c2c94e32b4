// The first indexing of a library keeps what it read when the process dies part way.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "Platform/PhotoCatalogue.h"
#include "ZwilCore/Engine/Photos/PhotoIndex.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

TEST(PhotoIndex, AnIndexingKilledPartWayKeepsWhatItReadAndTheNextReadsOnlyTheRest) {
  PhotoHome photos;
  constexpr int kPhotos = 450;
  // Unreadable pictures are catalogued too, and cost no decoding.
  for (int i = 0; i < kPhotos; ++i)
    writeFile(photos.library / ("p" + std::to_string(i) + ".jpg"), std::to_string(i));
  const std::string library = PhotoLibrary::libraryFolder();
  const std::string file = PhotoLibrary::catalogueFile(ZwilStore::defaultBase());
  fs::create_directories(fs::path(file).parent_path());

  // The child dies (as a crashing reader would) as soon as another connection sees a row.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::PhotoCatalogue catalogue(file);
    PhotoIndex::refresh(catalogue, library, [&] {
      platform::PhotoCatalogue look(file);
      if (!look.facts(library).empty()) ::_exit(42);
      return false;
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42) << "no row was written before the indexing ended";

  platform::PhotoCatalogue catalogue(file);
  const auto kept = static_cast<int64_t>(catalogue.facts(library).size());
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, kPhotos);
  const PhotoIndex::Counts again = PhotoIndex::refresh(catalogue, library, {});
  EXPECT_EQ(again.listed, kPhotos);
  EXPECT_EQ(again.read, kPhotos - kept);
  EXPECT_EQ(static_cast<int64_t>(catalogue.facts(library).size()), kPhotos);
}

}  // namespace
