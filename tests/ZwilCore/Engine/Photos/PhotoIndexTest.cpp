// The first indexing of a library keeps what it read when the process dies part way.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

// A catalogue row is trusted for the walked file only when size, modification time and inode
// change time all agree and the walk gave exact times: any one of them alone may be what changed
// (a file cut to another size at the same times, a file system that gives no change time).
TEST(PhotoIndex, ARowIsUnchangedOnlyWhenSizeAndExactTimesAllAgree) {
  platform::CataloguePhoto row;
  row.size = 4096;
  row.modifiedMillis = 1'700'000'000'123.0;
  row.changedNanos = 1'700'000'005'000'000'007LL;
  FileEntry walked;
  walked.size = row.size;
  walked.modified = dateFromMillis(row.modifiedMillis);
  walked.exactTimes = platform::ExactTimes{.modifiedNs = 1'700'000'000'123'000'000LL,
                                           .changedNs = *row.changedNanos};
  struct Case {
    const char* name;
    std::function<void(platform::CataloguePhoto&, FileEntry&)> change;
    bool unchanged;
  };
  const Case cases[] = {
      {"all agree", [](platform::CataloguePhoto&, FileEntry&) {}, true},
      {"another size", [](platform::CataloguePhoto&, FileEntry& e) { e.size += 1; }, false},
      {"another modification time",
       [](platform::CataloguePhoto&, FileEntry& e) { e.modified = e.modified + Millis(1.0); },
       false},
      {"another change time", [](platform::CataloguePhoto&, FileEntry& e) { e.exactTimes->changedNs += 1; },
       false},
      {"a walk without exact times",
       [](platform::CataloguePhoto&, FileEntry& e) { e.exactTimes.reset(); }, false},
      {"a row without a change time",
       [](platform::CataloguePhoto& r, FileEntry&) { r.changedNanos.reset(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::CataloguePhoto r = row;
    FileEntry e = walked;
    c.change(r, e);
    EXPECT_EQ(PhotoIndex::unchangedSince(r, e), c.unchanged);
  }
}

}  // namespace
