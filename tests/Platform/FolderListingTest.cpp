/*
 * Checks how folders are opened and listed by descriptor. One test fills a folder with thousands
 * of entries, compares names and types with what it created, then reuses the listing for an empty
 * subfolder. The other opens relative paths beneath a root descriptor and expects refusal for
 * symbolic links and for paths that leave the root. In both, a failed open yields a descriptor
 * that is not open.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Platform/FolderListing.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using platform::FolderListing;

TEST(FolderListing, ReadsLargeFoldersWholeWithTypes) {
  testing_support::TempHome home;
  fs::path dir = home.work() / "many";
  fs::create_directories(dir / "sub");
  // The entries \".\" and \"..\" are not in this set, so the listing has to leave them out.
  std::set<std::string> expected = {"sub", "link", ".hidden"};
  // Enough long names to need several reads of the kernel's records.
  for (int i = 0; i < 3000; ++i) {
    std::string name = "file-with-a-rather-long-name-number-" + std::to_string(i) + ".txt";
    testing_support::writeFile(dir / name, "x");
    expected.insert(name);
  }
  fs::create_symlink("sub", dir / "link");
  testing_support::writeFile(dir / ".hidden", "h");

  platform::Descriptor fd = platform::openFolder(AT_FDCWD, dir.c_str());
  ASSERT_TRUE(fd.open());
  FolderListing listing;
  EXPECT_EQ(listing.read(fd.get()), 0);
  std::set<std::string> names;
  for (const auto& e : listing.entries()) {
    names.insert(std::string(e.name));
    if (e.type == FolderListing::Type::unknown) continue;  // file systems need not say
    if (e.name == "sub") EXPECT_EQ(e.type, FolderListing::Type::directory);
    else if (e.name == "link") EXPECT_EQ(e.type, FolderListing::Type::symlink);
    else EXPECT_EQ(e.type, FolderListing::Type::regular);
  }
  EXPECT_EQ(names, expected);
  // The set above hides duplicates; comparing the counts, 3003 on each side, shows that no entry
  // was reported twice between reads.
  EXPECT_EQ(listing.entries().size(), expected.size());

  // A folder reached through a link is not opened as a folder.
  EXPECT_EQ(platform::openFolder(fd.get(), "link").error(), ENOTDIR);
  platform::Descriptor sub = platform::openFolder(fd.get(), "sub");
  ASSERT_TRUE(sub.open());
  // The same object is read again on purpose: the 3003 earlier entries must be gone, not added to.
  EXPECT_EQ(listing.read(sub.get()), 0);
  EXPECT_TRUE(listing.entries().empty());
  const platform::Descriptor missing = platform::openFolder(AT_FDCWD, (dir / "missing").c_str());
  EXPECT_FALSE(missing.open());
  EXPECT_EQ(missing.error(), ENOENT);
}

TEST(FolderListing, OpensBeneathOnlyRealFoldersInsideTheRoot) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "root";
  fs::create_directories(root / "a" / "b");
  fs::create_directories(home.work() / "outside" / "c");
  // This link stays inside the root and leads to a real folder, yet \"link\" and \"link/b\" must
  // both be refused: a link is refused for being one, wherever it points.
  fs::create_directory_symlink(root / "a", root / "link");
  fs::create_directory_symlink("../outside", root / "out");
  const platform::Descriptor rootFd(platform::openFolder(AT_FDCWD, root.c_str()));
  ASSERT_TRUE(rootFd.open());
  // \"a/../../outside\" starts with a real folder and climbs out afterwards, so checking the first
  // component alone would not do. The absolute path names an existing folder, so its refusal is
  // not due to absence.
  const struct {
    std::string relative;
    bool opens;
  } cases[] = {
      {"a", true},          {"a/b", true},   {"link", false},        {"link/b", false},
      {"out", false},       {"out/c", false}, {"../outside", false}, {"a/../../outside", false},
      {(home.work() / "outside").string(), false},                   {"missing", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::openFolderBeneath(rootFd.get(), c.relative.c_str()).open(), c.opens)
        << c.relative;
}
