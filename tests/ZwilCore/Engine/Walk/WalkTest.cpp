#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/MountTable.h"
#include "Platform/Trash.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/Walk/UncheckedFolders.h"
#include "ZwilCore/Engine/Walk/Walk.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/DeepFolders.h"
#include "support/MountInfo.h"
#include "support/TempHome.h"
#include "support/UncheckedFolderPrint.h"

using namespace zwil;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempHome;
using testing_support::writeFile;
using testing_support::writeFileAt;

namespace {

// Listed paths relative to `base`, sorted (the walk itself keeps the file system's order).
std::vector<std::string> relative(const WalkResult& r, const fs::path& base) {
  std::vector<std::string> out;
  for (const FileEntry& f : r.files) out.push_back(fs::path(f.path).lexically_relative(base).string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string walkError(const std::vector<std::string>& roots, const ScanOptions& options = {},
                      const Stop& cancelled = {}) {
  try {
    Scanner::walk(roots, options, cancelled);
    return "";
  } catch (const ZwilError& e) {
    return e.message();
  }
}

using Paths = std::vector<std::string>;

// The folders not checked, as the tool's lines name them.
Paths lines(const WalkStats& stats) {
  Paths out;
  for (const UncheckedFolder& f : stats.unreadableFolders) out.push_back(uncheckedFolderLine(f));
  return out;
}

class WalkTest : public ::testing::Test {
 protected:
  TempHome home_;
  fs::path w_ = home_.work();
};

}  // namespace

TEST_F(WalkTest, NestedOverlappingMissingAndRefusedRoots) {
  writeFile(w_ / "A/B/b.txt", "b");
  writeFile(w_ / "A/a.txt", "a");
  writeFile(w_ / "AB/ab.txt", "ab");

  WalkResult r = Scanner::walk(
      {(w_ / "A/B").string(), (w_ / "A").string(), (w_ / "AB/").string(), (w_ / "Missing").string()},
      {});
  EXPECT_EQ(relative(r, w_), (Paths{"A/B/b.txt", "A/a.txt", "AB/ab.txt"}));
  EXPECT_EQ(r.stats.files, 3);
  EXPECT_EQ(r.stats.missingRoots, (Paths{(w_ / "Missing").string()}));

  // The same folder twice, once through a link: walked once.
  fs::create_directory_symlink(w_ / "A", w_ / "linkToA");
  r = Scanner::walk({(w_ / "linkToA").string(), (w_ / "A").string()}, {});
  EXPECT_EQ(r.stats.files, 2);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files.front().path.rfind((w_ / "A").string(), 0), 0u);

  EXPECT_EQ(walkError({(w_ / "Gone1").string(), (w_ / "Gone2").string()}),
            "Folder not found: " + (w_ / "Gone1").string());
  EXPECT_EQ(walkError({(w_ / "A/a.txt").string()}), (w_ / "A/a.txt").string() + " is a file, not a folder.");
  EXPECT_EQ(walkError({(w_ / "A").string(), "/usr"}),
            "Scanning system or app-data folders (/usr) is not allowed \xE2\x80\x94 removing files "
            "there can break apps. Choose a folder like Documents, Downloads, Pictures or an "
            "external drive.");

  r = Scanner::walk({}, {});
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(r.stats, WalkStats{});
}

TEST_F(WalkTest, SkipRulesForPackagesProjectsLinksAndHiddenItems) {
  writeFile(w_ / "keep/photo.jpg", "jpg");
  writeFile(w_ / "keep/empty.txt", "");
  writeFile(w_ / "Photos Library.photoslibrary/p.jpg", "p");
  writeFile(w_ / "Tool.APP/bin", "b");
  writeFile(w_ / "proj/.git/HEAD", "ref");
  writeFile(w_ / "proj/main.c", "int");
  writeFile(w_ / "rust/Cargo.toml", "[package]");
  writeFile(w_ / "mac/App.xcodeproj/project.pbxproj", "x");
  writeFile(w_ / "mac/Sources/app.swift", "s");
  writeFile(w_ / "web/node_modules/lib/index.js", "js");
  writeFile(w_ / "web/page.html", "html");
  writeFile(w_ / ".hidden/secret.txt", "s");
  writeFile(w_ / ".dotfile", "d");
  fs::create_symlink(w_ / "keep/photo.jpg", w_ / "fileLink.jpg");
  fs::create_directory_symlink(w_ / "keep", w_ / "folderLink");
  ASSERT_EQ(mkfifo((w_ / "pipe").c_str(), 0600), 0);

  WalkResult r = Scanner::walk({w_.string()}, {});
  EXPECT_EQ(relative(r, w_), (Paths{"keep/photo.jpg", "web/page.html"}));
  EXPECT_EQ(r.stats.skippedPackages, 2);  // photoslibrary, APP
  // proj (.git), rust (Cargo.toml), mac (holds App.xcodeproj), node_modules
  EXPECT_EQ(r.stats.skippedProjects, 4);
  EXPECT_EQ(r.stats.skippedSymlinks, 2);
  EXPECT_EQ(r.stats.skippedHidden, 0);
  std::set<std::string> projects(r.stats.projectFolders.begin(), r.stats.projectFolders.end());
  EXPECT_EQ(projects, (std::set<std::string>{(w_ / "proj").string(), (w_ / "rust").string(),
                                             (w_ / "mac").string(),
                                             (w_ / "web/node_modules").string()}));

  // With projects walked, App.xcodeproj is still cut as a package.
  ScanOptions withProjects;
  withProjects.includeProjects = true;
  withProjects.includeHidden = true;
  r = Scanner::walk({w_.string()}, withProjects);
  EXPECT_EQ(relative(r, w_),
            (Paths{".dotfile", ".hidden/secret.txt", "keep/photo.jpg", "mac/Sources/app.swift",
                   "proj/.git/HEAD", "proj/main.c", "rust/Cargo.toml", "web/node_modules/lib/index.js",
                   "web/page.html"}));
  EXPECT_EQ(r.stats.skippedProjects, 0);
  EXPECT_EQ(r.stats.skippedPackages, 3);
  EXPECT_EQ(r.stats.skippedSymlinks, 2);

  // Rules look only inside a root: a root that is a package or a project is walked.
  r = Scanner::walk({(w_ / "proj").string(), (w_ / "Tool.APP").string(),
                     (w_ / "web/node_modules").string()},
                    {});
  EXPECT_EQ(relative(r, w_), (Paths{"Tool.APP/bin", "proj/main.c", "web/node_modules/lib/index.js"}));
}

TEST_F(WalkTest, XcodeProjectMarkerAndMarkerLinks) {
  // The marker found through the listing: the .xcodeproj is itself hidden from the walk here.
  writeFile(w_ / "ios/.App.xcodeproj/x", "x");
  writeFile(w_ / "ios/code.swift", "s");
  // A marker that is a dangling link does not exist; one pointing at a folder does.
  writeFile(w_ / "dangling/file.txt", "f");
  fs::create_symlink(w_ / "nowhere", w_ / "dangling/.git");
  writeFile(w_ / "linked/file.txt", "f");
  fs::create_directory_symlink(w_ / "ios", w_ / "linked/go.mod");

  WalkResult r = Scanner::walk({w_.string()}, {});
  EXPECT_EQ(relative(r, w_), (Paths{"dangling/file.txt"}));
  EXPECT_EQ(r.stats.skippedProjects, 2);
}

TEST_F(WalkTest, HomeAsRootCutsItsLibraryAndAppDataFolders) {
  fs::path h = home_.root() / "home";
  writeFile(h / "Library/Preferences/p.plist", "p");
  writeFile(h / ".local/share/app/db", "d");
  writeFile(h / ".config/app.conf", "c");
  writeFile(h / "Documents/letter.txt", "l");

  WalkResult r = Scanner::walk({h.string()}, {});
  EXPECT_EQ(relative(r, h), (Paths{"Documents/letter.txt"}));
  EXPECT_EQ(r.stats.skippedPackages, 1);

  ScanOptions hidden;
  hidden.includeHidden = true;
  r = Scanner::walk({h.string()}, hidden);
  EXPECT_EQ(relative(r, h), (Paths{"Documents/letter.txt"}));
  EXPECT_EQ(r.stats.skippedPackages, 3);
}

// Nothing in a Trash of this user is listed: a copy there offered for cleaning would move again
// and leave its .trashinfo behind. The home Trash may lie inside a scanned folder (its data folder
// moved there); a volume's .Trash-$uid and .Trash/$uid count at the top of a mount only.
TEST_F(WalkTest, TrashFoldersOfTheUserAreLeftOut) {
  const fs::path docs = w_ / "Documents";
  const fs::path volume = docs / "volume";
  const std::string uid = std::to_string(::geteuid());
  ::setenv("XDG_DATA_HOME", (docs / "appdata").c_str(), 1);  // TempHome restores it
  writeFile(docs / "letter.txt", "l");
  writeFile(docs / "old letter.txt", "l");
  platform::trashItem((docs / "old letter.txt").string());
  writeFile(docs / "appdata/notes.txt", "n");
  writeFile(volume / (".Trash-" + uid) / "files/a.txt", "l");
  writeFile(volume / ".Trash" / uid / "files/b.txt", "l");
  writeFile(docs / "copied" / (".Trash-" + uid) / "files/c.txt", "l");
  writeFile(volume / "ana" / uid / "e.txt", "l");  // the user id below the top: an ordinary folder
  ASSERT_TRUE(fs::exists(docs / "appdata/Trash/files/old letter.txt"));

  ScanOptions hidden;
  hidden.includeHidden = true;
  const WalkResult r =
      walkWithMounts({docs.string()}, hidden, {},
                     platform::MountTable::parse(testing_support::mountinfoWith(volume.string())));
  EXPECT_EQ(relative(r, docs), (Paths{"appdata/notes.txt", "copied/.Trash-" + uid + "/files/c.txt",
                                      "letter.txt", "volume/ana/" + uid + "/e.txt"}));
  EXPECT_EQ(r.stats.skippedPackages, 3);
}

TEST_F(WalkTest, ExcludedFolders) {
  writeFile(w_ / "root/top.txt", "t");
  writeFile(w_ / "root/sub/a.txt", "a");
  writeFile(w_ / "root/sub/deeper/b.txt", "b");
  writeFile(w_ / "root/other/c.txt", "c");

  ScanOptions options;
  options.exclude = {(w_ / "root/sub/").string()};
  WalkResult r = Scanner::walk({(w_ / "root").string()}, options);
  EXPECT_EQ(relative(r, w_), (Paths{"root/other/c.txt", "root/top.txt"}));
  EXPECT_EQ(r.stats.skippedExcluded, 1);

  // The root itself excluded: its subfolders are counted, its own files ignored uncounted.
  options.exclude = {(w_ / "root").string()};
  r = Scanner::walk({(w_ / "root").string()}, options);
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(r.stats.skippedExcluded, 2);
  EXPECT_EQ(r.stats.skippedUnreadable, 0);
}

TEST_F(WalkTest, SizeAndKindFilters) {
  writeFile(w_ / "empty.jpg", "");
  writeFile(w_ / "small.jpg", std::string(999, 'x'));
  writeFile(w_ / "exact.jpg", std::string(1000, 'x'));
  writeFile(w_ / "clip.MOV", "m");
  writeFile(w_ / "song.mp3", "s");
  writeFile(w_ / "notes.txt", "n");

  struct Case {
    const char* name;
    int64_t minSize;
    std::optional<std::set<FileEntry::Kind>> kinds;
    Paths listed;
  };
  const Case cases[] = {
      {"defaults", 1, std::nullopt, {"clip.MOV", "exact.jpg", "notes.txt", "small.jpg", "song.mp3"}},
      {"zero acts as one", 0, std::nullopt, {"clip.MOV", "exact.jpg", "notes.txt", "small.jpg", "song.mp3"}},
      {"negative acts as one", -5, std::nullopt, {"clip.MOV", "exact.jpg", "notes.txt", "small.jpg", "song.mp3"}},
      {"at least 1000", 1000, std::nullopt, {"exact.jpg"}},
      {"images", 1, std::set{FileEntry::Kind::image}, {"exact.jpg", "small.jpg"}},
      {"video and audio", 1, std::set{FileEntry::Kind::video, FileEntry::Kind::audio}, {"clip.MOV", "song.mp3"}},
      {"empty set", 1, std::set<FileEntry::Kind>{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanOptions options;
    options.minSize = c.minSize;
    options.kinds = c.kinds;
    WalkResult r = Scanner::walk({w_.string()}, options);
    EXPECT_EQ(relative(r, w_), c.listed);
    EXPECT_EQ(r.stats.files, static_cast<int64_t>(c.listed.size()));
    EXPECT_EQ(r.stats.skippedUnreadable + r.stats.hardlinks + r.stats.skippedPackages, 0);
  }
}

TEST_F(WalkTest, EntriesCarryTheFileFacts) {
  writeFile(w_ / "a/Holiday.JPG", "12345");
  WalkResult r = Scanner::walk({w_.string()}, {});
  ASSERT_EQ(r.files.size(), 1u);
  const FileEntry& f = r.files[0];
  struct stat st {};
  ASSERT_EQ(lstat(f.path.c_str(), &st), 0);
  EXPECT_EQ(f.path, (w_ / "a/Holiday.JPG").string());
  EXPECT_EQ(f.size, 5);
  EXPECT_EQ(f.inode, st.st_ino);
  EXPECT_EQ(f.device, static_cast<int32_t>(st.st_dev));
  EXPECT_NEAR(millisOf(f.modified),
              static_cast<double>(st.st_mtim.tv_sec) * 1000 + static_cast<double>(st.st_mtim.tv_nsec) / 1e6,
              0.001);
  // Birth time where the file system keeps one, else the distant past; never after now.
  EXPECT_TRUE(f.created == kDistantPast || (f.created <= now() && millisOf(f.created) > 0));
  EXPECT_EQ(f.kind, FileEntry::Kind::image);
  EXPECT_EQ(f.cloudSync, std::nullopt);
  EXPECT_TRUE(f.localVolume);
  // The exact times tell a rewrite with its time put back from the file seen.
  ASSERT_TRUE(f.exactTimes);
  EXPECT_EQ(f.exactTimes->modifiedNs, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
  EXPECT_EQ(f.exactTimes->changedNs, st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec);
}

TEST_F(WalkTest, FilesOnANetworkMountAreNotOnALocalVolume) {
  writeFile(w_ / "share/doc.txt", "d");
  struct stat st {};
  ASSERT_EQ(stat(w_.c_str(), &st), 0);
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  const std::string fixture =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 " + device + " / " + w_.string() + " rw,relatime shared:9 - nfs4 srv:/export rw\n";
  WalkResult r = walkWithMounts({w_.string()}, {}, {}, platform::MountTable::parse(fixture));
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_FALSE(r.files[0].localVolume);

  const std::string local = "40 22 " + device + " / " + w_.string() + " rw - ext4 /dev/sdb1 rw\n";
  r = walkWithMounts({w_.string()}, {}, {}, platform::MountTable::parse(local));
  EXPECT_TRUE(r.files[0].localVolume);
}

TEST_F(WalkTest, HardLinksAreListedOnce) {
  writeFile(w_ / "one/original.bin", "same file");
  fs::create_directories(w_ / "two");
  fs::create_hard_link(w_ / "one/original.bin", w_ / "two/link.bin");
  fs::create_hard_link(w_ / "one/original.bin", w_ / "one/again.bin");

  WalkResult r = Scanner::walk({w_.string()}, {});
  EXPECT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.stats.hardlinks, 2);

  // The seen set spans the roots of one walk.
  r = Scanner::walk({(w_ / "one").string(), (w_ / "two").string()}, {});
  EXPECT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.stats.hardlinks, 2);
}

TEST_F(WalkTest, UnreadableItemsAsAnOrdinaryUser) {
  fs::path root = w_ / "tree";
  writeFile(root / "ok.txt", "ok");
  for (int i = 0; i < 60; ++i) {
    fs::path locked = root / ("locked" + std::to_string(i));
    writeFile(locked / "inside.txt", "x");
  }
  writeFile(root / "noSearch/inside.txt", "x");  // listable, not searchable
  writeFile(root / "secret.txt", "s");
  writeFile(root / "node_modules/lib.js", "x");       // a project by name, however locked
  writeFile(root / "searchOnly/.git/HEAD", "x");      // a project found without listing
  writeFile(root / "links/first.bin", "shared");
  fs::create_hard_link(root / "links/first.bin", root / "links/second.bin");
  testing_support::handOver(root.string());
  for (int i = 0; i < 60; ++i) fs::permissions(root / ("locked" + std::to_string(i)), fs::perms::none);
  fs::permissions(root / "noSearch", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(root / "secret.txt", fs::perms::none);
  fs::permissions(root / "node_modules", fs::perms::none);
  fs::permissions(root / "searchOnly", fs::perms::owner_exec);
  fs::permissions(root / "links/first.bin", fs::perms::none);

  std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
    WalkResult r = Scanner::walk({root.string()}, {});
    std::string problems;
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) problems += what + "; ";
    };
    check(r.files.size() == 1 && r.files[0].path == (root / "ok.txt").string(), "only ok.txt listed");
    // 61 folders, secret.txt, and the first path of the unreadable hard-linked file.
    check(r.stats.skippedUnreadable == 63,
          "skippedUnreadable " + std::to_string(r.stats.skippedUnreadable));
    check(r.stats.hardlinks == 1, "hardlinks " + std::to_string(r.stats.hardlinks));
    check(r.stats.skippedProjects == 2, "skippedProjects " + std::to_string(r.stats.skippedProjects));
    check(r.stats.unreadableFolders.size() == 50,
          "unreadableFolders " + std::to_string(r.stats.unreadableFolders.size()));
    const Paths named = lines(r.stats);
    std::set<std::string> distinct(named.begin(), named.end());
    check(distinct.size() == 50, "distinct folders");
    for (const std::string& p : named)
      check(p.rfind(root.string() + "/", 0) == 0, "folder path " + p);
    return problems;
  });
  EXPECT_EQ(outcome, "");
}

// A folder that can be listed but not searched is counted and named once and not entered, whether
// a look at a file inside it tells or nothing inside would: a subfolder alone, or nothing at all.
TEST_F(WalkTest, FoldersListedButNotSearchedAsAnOrdinaryUser) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> fill;
  } cases[] = {
      {"a file inside", [](const fs::path& p) { writeFile(p / "inside.txt", "x"); }},
      {"a folder inside", [](const fs::path& p) { writeFile(p / "sub/inside.txt", "x"); }},
      {"a link inside",
       [](const fs::path& p) {
         fs::create_directories(p);
         fs::create_symlink("/", p / "link");
       }},
      {"nothing inside", [](const fs::path& p) { fs::create_directories(p); }},
  };
  for (const auto& c : cases) {
    TempHome home;
    const fs::path root = home.work() / "tree";
    const fs::path shut = root / "shut";
    c.fill(shut);
    writeFile(root / "beside.txt", "y");
    testing_support::handOver(root.string());
    fs::permissions(shut, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
      for (unsigned readers : {0u, 3u}) {
        const WalkResult r =
            walkWithMounts({root.string()}, {}, {}, platform::MountTable::current(), readers);
        if (r.files.size() != 1 || r.stats.skippedUnreadable != 1 || r.stats.skippedSymlinks != 0 ||
            lines(r.stats) != Paths{shut.string()})
          return std::to_string(readers) + " readers: files " + std::to_string(r.files.size()) +
                 ", unreadable " + std::to_string(r.stats.skippedUnreadable) + ", links " +
                 std::to_string(r.stats.skippedSymlinks);
      }
      return "";
    });
    EXPECT_EQ(outcome, "") << c.name;
  }
}

// A root that cannot be listed is counted and named just as the same folder one level down.
TEST_F(WalkTest, UnreadableRootsAsAnOrdinaryUser) {
  const struct {
    const char* name;
    fs::perms mode;
  } cases[] = {
      {"search only (0311)", fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
                                 fs::perms::others_exec},
      {"no rights at all", fs::perms::none},
      // Listed, but no entry's facts can be read: not entered.
      {"list only (0444)", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
  };
  for (const auto& c : cases) {
    TempHome home;
    const fs::path outer = home.work() / "outer";
    const fs::path shut = outer / "shut";
    writeFile(shut / "inside.txt", "x");
    writeFile(outer / "beside.txt", "y");
    testing_support::handOver(outer.string());
    fs::permissions(shut, c.mode);
    std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
      std::string problems;
      for (const fs::path& root : {shut, outer}) {
        const WalkResult r = Scanner::walk({root.string()}, {});
        const std::size_t listed = root == outer ? 1 : 0;
        if (r.files.size() != listed) problems += root.string() + ": files listed; ";
        if (r.stats.skippedUnreadable != 1)
          problems += root.string() + ": skippedUnreadable " + std::to_string(r.stats.skippedUnreadable) + "; ";
        if (lines(r.stats) != Paths{shut.string()})
          problems += root.string() + ": unreadableFolders; ";
      }
      // Named once when it is also below another root.
      const WalkResult r = Scanner::walk({shut.string(), home.work().string()}, {});
      if (r.stats.skippedUnreadable != 1 || lines(r.stats) != Paths{shut.string()})
        problems += "counted twice; ";
      return problems;
    });
    EXPECT_EQ(outcome, "") << c.name;
  }
}

namespace {

// What a pre-order enumeration of `root` meets, by the walk's default rules: files (a file
// reached again through a hard link left out), project folders (not entered) and folders that
// cannot be listed, each in the order met.
struct Met {
  Paths files;
  Paths projects;
  Paths unreadable;
};

Met enumerated(const fs::path& root) {
  Met met;
  std::set<std::pair<dev_t, ino_t>> seen;
  auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
  for (; it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (p.filename().string()[0] == '.') {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      if (::access(p.c_str(), R_OK | X_OK) != 0) {
        met.unreadable.push_back(p.string());
      } else if (fs::exists(p / ".git") || fs::exists(p / "Cargo.toml")) {
        met.projects.push_back(p.string());
        it.disable_recursion_pending();
      }
      continue;
    }
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second)
      met.files.push_back(p.string());
  }
  return met;
}

}  // namespace

// Files, project folders and unreadable folders come in the order a directory enumerator meets
// them, whatever the order of files and folders in each listing.
TEST_F(WalkTest, PreOrderLikeADirectoryEnumerator) {
  const fs::path root = w_ / "tree";
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    writeFile(root / ("f" + n + ".txt"), "root file " + n);
    writeFile(root / ("d" + n) / ("g" + n + ".txt"), "folder file " + n);
    writeFile(root / ("d" + n) / ("s" + n) / "deep.txt", "deep " + n);
    writeFile(root / ("d" + n) / ("z" + n + ".txt"), "after " + n);
  }
  // One file under three paths at three depths, and two pairs more.
  writeFile(root / "d3/s3/shared.bin", "shared");
  fs::create_hard_link(root / "d3/s3/shared.bin", root / "shared-top.bin");
  fs::create_hard_link(root / "d3/s3/shared.bin", root / "d6/shared-mid.bin");
  fs::create_hard_link(root / "f1.txt", root / "d5/s5/f1-again.txt");
  fs::create_hard_link(root / "d2/g2.txt", root / "g2-again.txt");
  for (const char* p : {"d1/proj", "projTop", "d4/s4/proj"}) writeFile(root / p / ".git/HEAD", "ref");
  writeFile(root / "d7/rust/Cargo.toml", "[package]");
  for (const char* p : {"d0/shut", "shutTop", "d5/s5/shut", "d2/shut"}) writeFile(root / p / "x.txt", "x");
  testing_support::handOver(root.string());
  for (const char* p : {"d0/shut", "shutTop", "d5/s5/shut", "d2/shut"})
    fs::permissions(root / p, fs::perms::none);

  std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
    const Met expected = enumerated(root);
    const WalkResult r = Scanner::walk({root.string()}, {});
    Paths files;
    for (const FileEntry& f : r.files) files.push_back(f.path);
    std::string problems;
    if (expected.files.size() != 33 || expected.projects.size() != 4 || expected.unreadable.size() != 4)
      problems += "the enumeration itself; ";
    if (files != expected.files) problems += "files; ";
    if (r.stats.projectFolders != expected.projects) problems += "project folders; ";
    if (lines(r.stats) != expected.unreadable) problems += "unreadable folders; ";
    if (r.stats.hardlinks != 4) problems += "hardlinks " + std::to_string(r.stats.hardlinks) + "; ";
    return problems;
  });
  EXPECT_EQ(outcome, "");
}

TEST_F(WalkTest, CancellationBeforeTheFirstItemAndAfterTheCurrentOne) {
  writeFile(w_ / "root/a.txt", "a");
  writeFile(w_ / "root/b.txt", "b");
  writeFile(w_ / "root/c.txt", "c");
  fs::create_directories(w_ / "empty");

  int calls = 0;
  EXPECT_EQ(walkError({(w_ / "root").string()}, {}, [&] { return ++calls >= 1; }), "Scan cancelled.");
  EXPECT_EQ(calls, 1);

  calls = 0;
  EXPECT_EQ(walkError({(w_ / "root").string()}, {}, [&] { return ++calls >= 3; }), "Scan cancelled.");
  EXPECT_EQ(calls, 3);  // before the first item, after the first, after the second

  calls = 0;
  EXPECT_EQ(walkError({(w_ / "empty").string()}, {}, [&] { return ++calls >= 1; }), "Scan cancelled.");
  calls = 0;
  WalkResult r = Scanner::walk({(w_ / "root").string(), (w_ / "empty").string()}, {}, [&] {
    ++calls;
    return false;
  });
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(calls, 5);  // one per root, one per item
}

TEST_F(WalkTest, CloudProvidersFromThePath) {
  fs::path h = home_.root() / "home";
  writeFile(w_ / "OneDrive - Work/report.docx", "r");
  writeFile(w_ / "Dropbox/Camera Uploads/a.jpg", "a");
  writeFile(w_ / "Google Drive/sheet.ods", "g");
  writeFile(w_ / "plain/file.txt", "p");
  writeFile(h / "Library/Mobile Documents/com~apple~CloudDocs/note.txt", "n");
  writeFile(h / "Library/CloudStorage/Dropbox-Personal/d.txt", "d");

  WalkResult r = Scanner::walk({w_.string(), (h / "Library/Mobile Documents/com~apple~CloudDocs").string(),
                                (h / "Library/CloudStorage/Dropbox-Personal").string()},
                               {});
  std::map<std::string, std::optional<std::string>> providers;
  for (const FileEntry& f : r.files) providers[fs::path(f.path).filename().string()] = f.cloudSync;
  EXPECT_EQ(providers["report.docx"], "OneDrive");
  EXPECT_EQ(providers["a.jpg"], "Dropbox");
  EXPECT_EQ(providers["sheet.ods"], "Google Drive");
  EXPECT_EQ(providers["file.txt"], std::nullopt);
  EXPECT_EQ(providers["note.txt"], "iCloud Drive");
  EXPECT_EQ(providers["d.txt"], "Dropbox");
}

TEST_F(WalkTest, NamesAreBytes) {
  const std::string composed = "caf\xC3\xA9.txt";
  const std::string decomposed = "cafe\xCC\x81.txt";
  writeFile(w_ / composed, "composed");
  writeFile(w_ / decomposed, "decomposed");
  writeFile(w_ / "bad\xFFname.txt", "latin-1 name");
  writeFile(w_ / "dir\xFE/inside.txt", "inside");

  WalkResult r = Scanner::walk({w_.string()}, {});
  ASSERT_EQ(r.files.size(), 2u);
  std::set<std::string> contents;
  for (const FileEntry& f : r.files) {
    // Each stored path opens its own file, whatever its spelling.
    contents.insert(readFile(f.path));
    EXPECT_EQ(f.path, (w_ / (readFile(f.path) == "composed" ? composed : decomposed)).string());
  }
  EXPECT_EQ(contents, (std::set<std::string>{"composed", "decomposed"}));
  EXPECT_TRUE(Scanner::samePath(r.files[0].path, r.files[1].path));
  EXPECT_EQ(r.stats.skippedUnreadable, 2);  // the file and the folder with invalid names
}

TEST_F(WalkTest, DeepTreesAreWalkedWhole) {
  // A 120-level chain, and a 300-level comb that outgrows the descriptors kept open.
  fs::path chain = w_ / "chain";
  fs::path p = chain;
  for (int i = 0; i < 120; ++i) p /= "d";
  const fs::path bottom = p / "bottom.txt";
  writeFile(bottom, "b");

  fs::path comb = w_ / "comb";
  p = comb;
  for (int i = 0; i < 300; ++i) {
    writeFile(p / "tooth" / "t.txt", std::to_string(i));
    p /= "spine";
  }
  WalkResult r = Scanner::walk({chain.string()}, {});
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].path, bottom.string());
  r = Scanner::walk({comb.string()}, {});
  EXPECT_EQ(r.stats.files, 300);
  EXPECT_EQ(r.stats.skippedUnreadable, 0);
  std::set<std::string> seen;
  for (const FileEntry& f : r.files) seen.insert(readFile(f.path));
  EXPECT_EQ(seen.size(), 300u);
}

// A folder whose name cannot be stored is never entered, whether the user may open it or not, and
// is named with the folders not checked, with that reason and a form no real path is read as;
// a root whose name cannot be stored likewise, and a file whose name cannot be stored is never
// listed but named the same way.
TEST_F(WalkTest, FoldersAndFilesWithAnInvalidNameAreNamedWithTheReason) {
  const fs::path root = w_ / "tree";
  writeFile(root / "ok.txt", "ok");
  writeFile(root / "copy\xFB.txt", "ok");
  writeFile(root / "shut\xFE/inside.txt", "x");
  writeFile(root / "open\xFD/inside.txt", "x");
  writeFile(w_ / "root\xFC/inside.txt", "x");
  testing_support::handOver(w_.string());
  fs::permissions(root / "shut\xFE", fs::perms::none);
  const std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
    std::string problems;
    const WalkResult r = Scanner::walk({root.string()}, {});
    if (r.files.size() != 1) problems += "files " + std::to_string(r.files.size()) + "; ";
    if (r.stats.skippedUnreadable != 3)
      problems += "skippedUnreadable " + std::to_string(r.stats.skippedUnreadable) + "; ";
    const Paths shown = lines(r.stats);
    const std::set<std::string> named(shown.begin(), shown.end());
    const std::set<std::string> expected{(root / "shut\uFFFD (name not valid UTF-8)").string(),
                                         (root / "open\uFFFD (name not valid UTF-8)").string(),
                                         (root / "copy\uFFFD.txt (name not valid UTF-8)").string()};
    if (r.stats.unreadableFolders.size() != 3 || named != expected)
      problems += "unreadableFolders; ";
    const WalkResult asRoot = Scanner::walk({(w_ / "root\xFC").string()}, {});
    if (!asRoot.files.empty() || asRoot.stats.skippedUnreadable != 1 ||
        lines(asRoot.stats) != Paths{(w_ / "root\uFFFD (name not valid UTF-8)").string()})
      problems += "root with an invalid name; ";
    return problems;
  });
  EXPECT_EQ(outcome, "");
}

// A folder removed while the walk runs is named as such, and none of its files is listed: removed
// after its parent was listed and before it is opened, and removed while it is being listed. The
// walk reads every folder itself here, so the calls of the cancellation test come in a known
// order: once for the root, after the root's one item (its folder `sub` entered), every 64 entries
// of a folder being read.
TEST_F(WalkTest, AFolderRemovedDuringTheWalkIsNamed) {
  const struct {
    const char* name;
    int removeAtCall;
  } cases[] = {{"before it is opened", 2}, {"while it is listed", 3}};
  for (const auto& c : cases) {
    TempHome home;
    const fs::path root = home.work() / "tree";
    const fs::path gone = root / "sub/gone";
    for (int i = 0; i < 100; ++i) writeFile(gone / ("f" + std::to_string(i) + ".txt"), "same");
    int calls = 0;
    const WalkResult r = walkWithMounts(
        {root.string()}, {},
        [&] {
          if (++calls == c.removeAtCall) fs::remove_all(gone);
          return false;
        },
        platform::MountTable::current(), 0);
    ASSERT_GE(calls, c.removeAtCall) << c.name;
    EXPECT_TRUE(r.files.empty()) << c.name << ": " << r.files.size() << " files listed";
    EXPECT_EQ(lines(r.stats), Paths{gone.string() + " (removed during the scan)"}) << c.name;
    EXPECT_EQ(r.stats.skippedUnreadable, 1) << c.name;
  }
}

// A root removed while it is listed, or replaced meanwhile by another folder at the same path, is
// named like any other folder removed during the scan, and none of its files (nor any of the new
// folder's) is listed. The cancellation test is asked once before the root is listed, then every
// 64 entries of it.
TEST_F(WalkTest, ARootRemovedOrReplacedWhileItIsListedIsNamed) {
  const struct {
    const char* name;
    int atCall;
    bool replace;
  } cases[] = {{"removed before it is listed", 1, false},
               {"removed while it is listed", 2, false},
               {"replaced while it is listed", 2, true}};
  for (const auto& c : cases) {
    TempHome home;
    const fs::path root = home.work() / "tree";
    for (int i = 0; i < 100; ++i) writeFile(root / ("f" + std::to_string(i) + ".txt"), "same");
    int calls = 0;
    const WalkResult r = walkWithMounts(
        {root.string()}, {},
        [&] {
          if (++calls == c.atCall) {
            fs::remove_all(root);
            if (c.replace) writeFile(root / "new.txt", "new");
          }
          return false;
        },
        platform::MountTable::current(), 0);
    ASSERT_GE(calls, c.atCall) << c.name;
    EXPECT_TRUE(r.files.empty()) << c.name << ": " << r.files.size() << " files listed";
    const std::vector<UncheckedFolder> named{{root.string(), UncheckedFolder::Reason::removed}};
    EXPECT_EQ(r.stats.unreadableFolders, named) << c.name;
    EXPECT_EQ(r.stats.skippedUnreadable, 1) << c.name;
  }
}

// An unreadable folder the walk reaches from two roots is counted and named once. A root comes
// before its own parent when both have as many characters: here the child's name is a lone
// combining mark, which joins the "/" before it, itself joined to the parent's last character (a
// mark written before a number).
TEST_F(WalkTest, AnUnreadableFolderReachedFromTwoRootsIsCountedOnce) {
  const fs::path parent = w_ / "p\u0600";
  const fs::path child = parent / "\u0301";
  writeFile(child / "inside.txt", "x");
  writeFile(parent / "beside.txt", "y");
  ASSERT_EQ(platform::graphemeCount(child.string()), platform::graphemeCount(parent.string()));
  testing_support::handOver(parent.string());
  fs::permissions(child, fs::perms::none);
  const std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
    std::string problems;
    const WalkResult r = Scanner::walk({child.string(), parent.string()}, {});
    if (r.files.size() != 1) problems += "files " + std::to_string(r.files.size()) + "; ";
    if (r.stats.skippedUnreadable != 1)
      problems += "skippedUnreadable " + std::to_string(r.stats.skippedUnreadable) + "; ";
    if (lines(r.stats) != Paths{child.string()}) problems += "unreadableFolders; ";
    return problems;
  });
  EXPECT_EQ(outcome, "");
}

// No later step can open a path of PATH_MAX bytes or more: such a file is neither listed (it would
// be counted and never grouped) nor left unmentioned; the folder that holds it is named.
TEST_F(WalkTest, PathsTooLongToOpenNameTheirFolder) {
  const fs::path root = w_ / "deep";
  fs::create_directories(root);
  // A chain of folders whose last one's path is a little short of PATH_MAX, wherever the
  // temporary folder is.
  const std::size_t room = 60;  // bytes left for a name
  const std::vector<std::string> names = testing_support::chainLeaving(root, room);
  std::string last = root.string();
  for (const std::string& n : names) last += "/" + n;
  ASSERT_EQ(last.size() + 1 + room, static_cast<std::size_t>(PATH_MAX));
  const int dir = testing_support::makeFolderChain(root, names);
  ASSERT_GE(dir, 0);
  ASSERT_TRUE(writeFileAt(dir, "short.txt", "same"));  // path within PATH_MAX: listed
  // PATH_MAX - 1 bytes: the longest listed; exactly PATH_MAX bytes: too long.
  ASSERT_TRUE(writeFileAt(dir, std::string(room - 1, 's'), "same"));
  ASSERT_TRUE(writeFileAt(dir, std::string(room, 'l'), "same"));
  ::mkdirat(dir, std::string(room + 5, 'f').c_str(), 0755);  // a folder too long to enter
  ::close(dir);
  writeFile(root / "near.txt", "same");

  const WalkResult r = Scanner::walk({root.string()}, {});
  std::set<std::string> listed;
  for (const FileEntry& f : r.files) {
    EXPECT_LT(f.path.size(), static_cast<std::size_t>(PATH_MAX)) << f.path.size();
    listed.insert(f.path.substr(f.path.rfind('/') + 1));
  }
  EXPECT_EQ(listed, (std::set<std::string>{"near.txt", "short.txt", std::string(room - 1, 's')}));
  EXPECT_EQ(r.stats.files, 3);
  EXPECT_EQ(lines(r.stats), Paths{last + " (path longer than the system allows)"});
  EXPECT_EQ(r.stats.skippedUnreadable, 1);

  // A chain whose path goes on to 64 KiB, a file on the way and one at its end: listed up to the
  // system's length, and the folder where the next path would be longer named with that reason.
  const fs::path far = w_ / "far";
  fs::create_directories(far);
  std::vector<std::string> levels;
  for (std::size_t length = far.string().size(); length < 64 * 1024; length += 201)
    levels.push_back(std::string(200, static_cast<char>('a' + levels.size() % 26)));
  const int end = testing_support::makeFolderChain(far, levels);
  ASSERT_GE(end, 0);
  ASSERT_TRUE(writeFileAt(end, "end.txt", "end"));
  ::close(end);
  writeFile(far / levels[0] / levels[1] / "early.txt", "early");
  const WalkResult farther = Scanner::walk({far.string()}, {});
  ASSERT_EQ(farther.files.size(), 1u);
  EXPECT_EQ(farther.files[0].path, (far / levels[0] / levels[1] / "early.txt").string());
  ASSERT_EQ(farther.stats.unreadableFolders.size(), 1u);
  EXPECT_EQ(farther.stats.unreadableFolders[0].reason, UncheckedFolder::Reason::tooLong);
  EXPECT_LT(farther.stats.unreadableFolders[0].path.size(), static_cast<std::size_t>(PATH_MAX));
  EXPECT_GT(farther.stats.unreadableFolders[0].path.size() + 201,
            static_cast<std::size_t>(PATH_MAX));
  EXPECT_EQ(farther.stats.skippedUnreadable, 1);

  const int w = ::open(w_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  testing_support::removeBelow(w, "deep");
  testing_support::removeBelow(w, "far");
  ::close(w);
}
