/*
 * Checks which relative paths ListingPrefetch::warm accepts below an open root folder, using a
 * temporary tree with real folders, symlinks and a sibling outside the root.
 */
#include <fcntl.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/FolderListing.h"
#include "ZwilCore/Engine/ListingPrefetch.h"
#include "support/TempHome.h"

using namespace zwil;
namespace fs = std::filesystem;

namespace {

TEST(ListingPrefetch, ReachesOnlyRealFoldersInsideTheRoot) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "root";
  fs::create_directories(root / "a" / "b");
  fs::create_directories(home.work() / "outside" / "c");
  // This link's target lies inside the root, so refusing "link" shows that the symlink itself is
  // the reason, not where it leads.
  fs::create_directory_symlink(root / "a", root / "link");
  fs::create_directory_symlink("../outside", root / "out");
  platform::Descriptor rootFd(platform::openFolder(AT_FDCWD, root.c_str()));
  ASSERT_TRUE(rootFd.open());

  const struct {
    std::string relative;
    bool listed;
  } cases[] = {
      {"a", true},          {"a/b", true},   {"link", false},        {"link/b", false},
      {"out", false},       {"out/c", false}, {"../outside", false}, {"a/../../outside", false},
      {(home.work() / "outside").string(), false},                   {"missing", false},
  };
  platform::FolderListing listing;
  for (const auto& c : cases)
    EXPECT_EQ(ListingPrefetch::warm(rootFd.get(), c.relative, true, listing), c.listed)
        << c.relative;
  // The loop ended on the refused "missing", so the listing is filled anew before its entries are
  // checked; "a" holds only "b".
  ASSERT_TRUE(ListingPrefetch::warm(rootFd.get(), "a", true, listing));
  ASSERT_EQ(listing.entries().size(), 1u);
  EXPECT_EQ(listing.entries()[0].name, "b");
}

}  // namespace
