/*
 * Checks that reading folders ahead of a walk changes nothing the walk reports, and that the
 * read-ahead lists only real folders inside its root. The comparison tests build a tree, walk it
 * with the read-ahead never started and then always started, and reduce the two results to a
 * string that is empty when they agree. Both walks read the same tree, so nothing may change it in
 * between. The containment test calls the folder reader directly, with paths relative to an open
 * root descriptor.
 */
#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/FolderListing.h"
#include "Platform/MountTable.h"
#include "ZwilCore/Engine/Walk/ListingPrefetch.h"
#include "ZwilCore/Engine/Walk/Walk.h"
#include "support/AsUser.h"
#include "support/TempHome.h"

using namespace zwil;
namespace fs = std::filesystem;
using testing_support::writeFile;

namespace {

// What differs between a walk with the read-ahead working from its first folder and one
// without it; empty when nothing does.
std::string readAheadChanges(const fs::path& root, const ScanOptions& options) {
  const auto walk = [&](ListingPrefetch::Start start) {
    return walkWithMounts({root.string()}, options, {}, platform::MountTable::current(), start);
  };
  const WalkResult alone = walk(ListingPrefetch::Start::never);
  const WalkResult ahead = walk(ListingPrefetch::Start::always);
  if (!(alone.stats == ahead.stats)) return "stats differ";
  // The loop below indexes both lists by the first one's size, so unequal lists must leave here.
  if (alone.files.size() != ahead.files.size()) return "file counts differ";
  // Entries are compared by position, so the same files in another order count as a difference.
  for (std::size_t i = 0; i < alone.files.size(); ++i) {
    const FileEntry& a = alone.files[i];
    const FileEntry& b = ahead.files[i];
    if (a.path != b.path || a.size != b.size || a.inode != b.inode || a.kind != b.kind ||
        a.cloudSync != b.cloudSync)
      return "file " + std::to_string(i) + ": " + a.path + " / " + b.path;
  }
  // Two walks that both find nothing would agree and prove nothing, so an empty listing fails too.
  return alone.files.empty() ? "nothing listed" : "";
}

TEST(ListingPrefetch, ReachesOnlyRealFoldersInsideTheRoot) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "root";
  fs::create_directories(root / "a" / "b");
  fs::create_directories(home.work() / "outside" / "c");
  fs::create_directory_symlink(root / "a", root / "link");
  fs::create_directory_symlink("../outside", root / "out");
  platform::Descriptor rootFd(platform::openFolder(AT_FDCWD, root.c_str()));
  ASSERT_TRUE(rootFd.open());

  // `link` leads to `a`, inside the root, and is still refused, as is `link/b`, where the link is
  // only a step on the way. `outside` exists, so its refusals come from the path taken and not
  // from a missing folder.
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
  // The cases above reused this listing; filled again from `a`, it must hold that folder's single
  // entry and nothing left over.
  ASSERT_TRUE(ListingPrefetch::warm(rootFd.get(), "a", true, listing));
  ASSERT_EQ(listing.entries().size(), 1u);
  EXPECT_EQ(listing.entries()[0].name, "b");
}

TEST(ListingPrefetch, WalkIsTheSameWithAndWithout) {
  testing_support::TempHome home;
  const fs::path w = home.work();
  const auto skips = [](const fs::path& r) {
    writeFile(r / "a.txt", "a");
    writeFile(r / ".hidden/h.txt", "h");
    writeFile(r / "Tool.app/inside.txt", "p");
    writeFile(r / "web/node_modules/dep/i.js", "d");
    writeFile(r / "proj/.git/HEAD", "g");
    writeFile(r / "proj/src/main.c", "m");
    writeFile(r / "ex/skipped.txt", "e");
    writeFile(r / "Dropbox/sync.txt", "c");
    writeFile(r / "caf\xc3\xa9/n.txt", "n");
    fs::create_symlink(r / "a.txt", r / "file-link");
    fs::create_directory_symlink(r / "proj", r / "folder-link");
    fs::create_directory_symlink(r, r / "Dropbox/loop");
    fs::create_hard_link(r / "a.txt", r / "Dropbox/a-again.txt");
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 3; ++j)
        writeFile(r / "wide" / ("f" + std::to_string(i)) / ("g" + std::to_string(j)) / "x.bin",
                  std::to_string(i * 3 + j));
  };
  // Each level has a side folder and a deeper one: 150 files, the last below 149 nested `spine`
  // folders.
  const auto comb = [](const fs::path& r) {
    fs::path p = r;
    for (int i = 0; i < 150; ++i) {
      writeFile(p / "tooth" / "t.txt", std::to_string(i));
      p /= "spine";
    }
  };
  ScanOptions all;
  all.includeHidden = all.includeProjects = true;
  ScanOptions excluding;
  // Absolute paths, so they match only while the case below is named `skips`.
  excluding.exclude = {(w / "skips/ex").string(), (w / "skips/wide/f7").string()};
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    ScanOptions options;
  } cases[] = {
      {"skips", skips, {}}, {"skips", skips, all}, {"skips", skips, excluding},
      {"comb", comb, {}},
  };
  for (const auto& c : cases) {
    const fs::path root = w / c.name;
    // Three cases share the `skips` tree, and creating its links a second time would throw.
    if (!fs::exists(root)) c.make(root);
    EXPECT_EQ(readAheadChanges(root, c.options), "") << c.name;
  }
}

TEST(ListingPrefetch, WalkIsTheSameWithAndWithoutAsAnOrdinaryUser) {
  testing_support::TempHome home;
  const fs::path root = home.work() / "tree";
  writeFile(root / "ok.txt", "ok");
  for (int i = 0; i < 8; ++i) writeFile(root / ("locked" + std::to_string(i)) / "in" / "x.txt", "x");
  writeFile(root / "noSearch/sub/inside.txt", "x");
  writeFile(root / "secret.txt", "s");
  writeFile(root / "searchOnly/.git/HEAD", "x");
  writeFile(root / "searchOnly/sub/y.txt", "y");
  writeFile(root / "open/deeper/z.txt", "z");
  testing_support::handOver(root.string());
  // Permissions go last, since the files inside must be written first. `noSearch` gives up its
  // names but nothing below them; `searchOnly` is the reverse, reachable by a known name but not
  // listable.
  for (int i = 0; i < 8; ++i) fs::permissions(root / ("locked" + std::to_string(i)), fs::perms::none);
  fs::permissions(root / "noSearch", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(root / "secret.txt", fs::perms::none);
  fs::permissions(root / "searchOnly", fs::perms::owner_exec);
  // Root passes over permission bits, so the comparison has to run as an ordinary user.
  EXPECT_EQ(testing_support::runAsUnprivileged([&] { return readAheadChanges(root, {}); }), "");
}

}  // namespace
