#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CleanFixtures.h"
#include "Platform/Descriptor.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/MountNamespace.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::group;
using testing_support::kDash;
using testing_support::makeFile;
using testing_support::readFile;
using testing_support::scanOf;
using testing_support::TempHome;
using testing_support::there;

namespace {

class CleanerTest : public ::testing::Test, protected testing_support::CleanHome {
 protected:
  FileEntry file(const std::string& relative, const std::string& content) const {
    return makeFile(home.work() / relative, content);
  }
  static std::vector<std::string> originals(const Cleaner::Outcome& outcome) {
    std::vector<std::string> out;
    if (outcome.journal)
      for (const auto& m : outcome.journal->moves) out.push_back(m.original);
    return out;
  }
};

}  // namespace

TEST_F(CleanerTest, MovesTheOthersOfExactGroupsAndRecordsTheJournal) {
  const ScanResult scan = scanOf({
      group(1, file("a/k1", "one"), {file("b/o1", "one")}),
      group(2, file("a/k2", "two2"), {file("b/o2", "two2"), file("c/o3", "two2")}),
      group(3, file("a/s1", "img"), {file("b/s2", "img2")}, DupGroup::Kind::similar),
  });
  const Cleaner::Outcome outcome = Cleaner::trash(scan, CleanOptions{}, store);

  EXPECT_EQ(outcome.moved, 3);
  EXPECT_EQ(outcome.bytes, 11);
  EXPECT_TRUE(outcome.skipped.empty());
  ASSERT_TRUE(outcome.journal);
  const fs::path files = testing_support::trashFiles();
  // Each move with the file's identity, its times as it lies in the Trash, and the Trash folder's
  // identity.
  struct stat trashFiles {};
  ASSERT_EQ(::stat(files.c_str(), &trashFiles), 0);
  const auto moved = [&](int group, int other, const char* name) {
    const FileEntry& f = scan.groups[static_cast<size_t>(group)].others[static_cast<size_t>(other)];
    struct stat st {};
    EXPECT_EQ(::lstat((files / name).c_str(), &st), 0);
    return CleanupMove{.original = f.path,
                       .trashed = (files / name).string(),
                       .size = f.size,
                       .device = f.device,
                       .inode = f.inode,
                       .trashedTimes = platform::exactTimesOf(st),
                       .trashDevice = static_cast<uint64_t>(trashFiles.st_dev),
                       .trashInode = static_cast<uint64_t>(trashFiles.st_ino)};
  };
  const std::vector<CleanupMove> expected = {moved(0, 0, "o1"), moved(1, 0, "o2"),
                                             moved(1, 1, "o3")};
  EXPECT_EQ(outcome.journal->moves, expected);
  EXPECT_FALSE(outcome.journal->undone);
  for (const auto& m : expected) {
    EXPECT_FALSE(there(m.original));
    EXPECT_TRUE(fs::exists(fs::path(platform::homeTrashDir()) / "info" /
                           (fs::path(m.trashed).filename().string() + ".trashinfo")));
  }
  EXPECT_EQ(readFile(files / "o2"), "two2");
  for (const char* kept : {"a/k1", "a/k2", "a/s1", "b/s2"}) EXPECT_TRUE(there(at(kept))) << kept;

  const auto journals = store.journals();
  ASSERT_EQ(journals.size(), 1u);
  EXPECT_EQ(journals[0].first, store.undoFolder() / (outcome.journal->id + ".json"));
  EXPECT_EQ(journals[0].second, *outcome.journal);
}

TEST_F(CleanerTest, GroupSelection) {
  struct Case {
    const char* name;
    std::optional<std::set<int64_t>> groupIDs;
    bool includeSimilar;
    std::vector<std::string> moved;
  };
  const Case cases[] = {
      {"absent: exact groups only", std::nullopt, false, {"e/o"}},
      {"absent with similar", std::nullopt, true, {"e/o", "s/o"}},
      {"empty set selects nothing", std::set<int64_t>{}, true, {}},
      {"a similar group by id", std::set<int64_t>{2}, false, {"s/o"}},
      {"an id no group has", std::set<int64_t>{9}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome own;
    ZwilStore ownStore(ZwilStore::defaultBase());
    const ScanResult scan = scanOf({
        group(1, makeFile(own.work() / "e/k", "e"), {makeFile(own.work() / "e/o", "e")}),
        group(2, makeFile(own.work() / "s/k", "s"), {makeFile(own.work() / "s/o", "s2")},
              DupGroup::Kind::similar),
    });
    CleanOptions options;
    options.groupIDs = c.groupIDs;
    options.includeSimilar = c.includeSimilar;
    const Cleaner::Outcome outcome = Cleaner::trash(scan, options, ownStore);

    std::vector<std::string> expected;
    int64_t bytes = 0;
    for (const auto& rel : c.moved) {
      expected.push_back((own.work() / rel).string());
      bytes += static_cast<int64_t>(rel == "s/o" ? 2 : 1);
    }
    EXPECT_EQ(originals(outcome), expected);
    EXPECT_EQ(outcome.moved, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(outcome.bytes, bytes);
    EXPECT_TRUE(outcome.skipped.empty());
    EXPECT_EQ(outcome.journal.has_value(), !expected.empty());
    EXPECT_EQ(ownStore.journals().size(), expected.empty() ? 0u : 1u);
    if (expected.empty()) {
      EXPECT_FALSE(fs::exists(ownStore.undoFolder()));
    }
  }
}

TEST_F(CleanerTest, KeepPathsReplaceTheProposedKeeper) {
  fs::create_directories(home.work());
  fs::create_directory_symlink(home.work() / "b", home.work() / "link");
  struct Case {
    const char* name;
    const char* third;           // the second other, relative to work
    std::set<std::string> keep;  // relative to work
    std::vector<std::string> moved;
  };
  const Case cases[] = {
      {"one of the others", "c/o2", {"b/o1"}, {"a/k", "c/o2"}},
      {"every file", "c/o2", {"a/k", "b/o1", "c/o2"}, {}},
      {"through a linked folder", "c/o2", {"link/o1"}, {"a/k", "c/o2"}},
      {"decomposed spelling of a composed name", "c/caf\u00e9", {"c/cafe\u0301"}, {"a/k", "b/o1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScanResult scan =
        scanOf({group(1, file("a/k", "x"), {file("b/o1", "x"), file(c.third, "x")})});
    CleanOptions options;
    for (const auto& rel : c.keep) options.keepPaths.insert(at(rel));
    const Cleaner::Outcome outcome = Cleaner::trash(scan, options, store);
    std::vector<std::string> expected;
    for (const auto& rel : c.moved) expected.push_back(at(rel));
    EXPECT_EQ(originals(outcome), expected);
    EXPECT_TRUE(outcome.skipped.empty());
    for (const auto& f : {scan.groups[0].keeper, scan.groups[0].others[0], scan.groups[0].others[1]})
      fs::remove(f.path);
  }
}

// With several files to keep, one that is still the file the scan saw lets the group go ahead
// (it stays in place); every keeper counts, not just the last one looked at.
TEST_F(CleanerTest, AnyUnchangedKeeperLetsTheGroupGoAhead) {
  struct Case {
    const char* name;
    std::vector<int> changed;  // which of the two keepers changed since the scan
    bool cleaned;
  };
  const Case cases[] = {
      {"none changed", {}, true},
      {"the first changed, the last not", {0}, true},
      {"the last changed, the first not", {1}, true},
      {"both changed", {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry keepers[2] = {file("a/k1", "same"), file("a/k2", "same")};
    const FileEntry other = file("b/o", "same");
    for (int i : c.changed) testing_support::writeFile(keepers[i].path, "edited");
    CleanOptions options;
    options.keepPaths = {keepers[0].path, keepers[1].path};
    const Cleaner::Outcome outcome =
        Cleaner::trash(scanOf({group(7, keepers[0], {keepers[1], other})}), options, store);
    EXPECT_EQ(outcome.moved, c.cleaned ? 1 : 0);
    EXPECT_EQ(there(other.path), !c.cleaned);
    if (!c.cleaned) {
      EXPECT_EQ(outcome.skipped,
                std::vector<std::string>{"group 7: the file to keep changed or is gone " + kDash +
                                         " skipped whole group"});
    }
    for (const auto& f : {keepers[0], keepers[1], other}) fs::remove(f.path);
  }
}

// Another cleanup (from any data folder) holds the files it keeps shared and the file it is
// moving exclusively: this one leaves the first alone and counts the second as gone.
TEST_F(CleanerTest, FilesHeldByAnotherCleanupAreLeftAlone) {
  struct Case {
    const char* name;
    bool heldIsKeeper;
    int lock;
    std::vector<std::string> skipped;
  };
  const Case cases[] = {
      {"an other copy kept by another cleanup",
       false,
       LOCK_SH,
       {"@o: in use by another cleanup " + kDash + " not touched"}},
      {"the keeper being moved by another cleanup",
       true,
       LOCK_EX,
       {"group 3: the file to keep changed or is gone " + kDash + " skipped whole group"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry keeper = file("k", "same");
    const FileEntry other = file("o", "same");
    const platform::Descriptor held(
        ::open((c.heldIsKeeper ? keeper : other).path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), c.lock | LOCK_NB), 0);
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(3, keeper, {other})}), {}, store);
    std::vector<std::string> expected;
    for (std::string line : c.skipped)
      expected.push_back(line[0] == '@' ? at(line.substr(1, 1)) + line.substr(2) : line);
    EXPECT_EQ(outcome.skipped, expected);
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_TRUE(there(keeper.path) && there(other.path));
    fs::remove(keeper.path);
    fs::remove(other.path);
  }
}

// A scan saved before the exact times were recorded keeps the time with its fraction: a keeper
// touched by less than a second still counts as the file the scan saw, a second or more not.
// A scan with the exact times counts any touch, even one that puts the same time back.
TEST_F(CleanerTest, KeeperModificationTime) {
  struct Case {
    bool exactTimes;
    double shift;
    bool cleaned;
  };
  const Case cases[] = {{false, 0.5, true},  {false, -0.5, true},  {false, 0.999, true},
                        {false, 1.0, false}, {false, -1.0, false}, {false, 3.0, false},
                        {true, 0.0, false},  {true, 0.5, false},   {true, -0.001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shift << (c.exactTimes ? " exact" : " older record"));
    FileEntry keeper = file("k", "same");
    const FileEntry other = file("o", "same");
    if (!c.exactTimes) keeper.exactTimes.reset();
    testing_support::shiftModified(keeper, c.shift);
    EXPECT_EQ(Cleaner::unchanged(keeper), c.cleaned);
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(4, keeper, {other})}), {}, store);
    EXPECT_EQ(outcome.moved, c.cleaned ? 1 : 0);
    if (c.cleaned) {
      EXPECT_TRUE(outcome.skipped.empty());
    } else {
      EXPECT_EQ(outcome.skipped, std::vector<std::string>{
                                     "group 4: the file to keep changed or is gone " + kDash + " skipped whole group"});
      EXPECT_TRUE(there(other.path));
    }
    fs::remove(keeper.path);
    fs::remove(other.path);
  }
}

// A file rewritten in place with other bytes of the same size and its time put back (an editor,
// `cp -p`, `rsync -t`) is no longer the file the scan saw; only its inode change time tells.
// Moving such an extra would leave its new bytes only in the Trash; keeping such a keeper while
// its twin moves would leave the group's content only in the Trash.
TEST_F(CleanerTest, ARewriteWithItsTimePutBackIsNotTheFileTheScanSaw) {
  struct Case {
    const char* name;
    bool keeperRewritten;
  };
  for (const Case& c : {Case{"an extra", false}, Case{"the keeper", true}}) {
    SCOPED_TRACE(c.name);
    const FileEntry keeper = file("k", "same");
    const FileEntry other = file("o", "same");
    const FileEntry& rewritten = c.keeperRewritten ? keeper : other;
    testing_support::rewriteKeepingTime(rewritten.path, "SAME");
    EXPECT_FALSE(Cleaner::unchanged(rewritten));
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(5, keeper, {other})}), {}, store);
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_EQ(outcome.skipped,
              std::vector<std::string>{c.keeperRewritten
                                           ? "group 5: the file to keep changed or is gone " +
                                                 kDash + " skipped whole group"
                                           : other.path + ": changed or gone since the scan"});
    EXPECT_EQ(readFile(keeper.path), c.keeperRewritten ? "SAME" : "same");
    EXPECT_EQ(readFile(other.path), c.keeperRewritten ? "same" : "SAME");
    fs::remove(keeper.path);
    fs::remove(other.path);
  }
}

// The keeper is held only against other movers: an editor, a sync client or the user may still
// delete, rewrite or replace it while its group moves. The keeper is looked at again before every
// move and after the last; once it changed, the rest of the group stays, and the copy that moved
// since the last look (after the change, for all the cleanup can tell) comes back.
TEST_F(CleanerTest, AKeeperThatChangesWhileItsGroupMovesKeepsTheRestInPlace) {
  enum class Change { deleted, rewrittenWithItsTimeBack, replacedByARename };
  struct Case {
    const char* name;
    Change change;
    int duringMove;  // the keeper changes as this move (1-based) begins
  };
  constexpr int kCopies = 5;
  const Case cases[] = {
      {"deleted during the first move", Change::deleted, 1},
      {"deleted during a middle move", Change::deleted, 3},
      {"rewritten with its time put back during a middle move", Change::rewrittenWithItsTimeBack,
       3},
      {"rewritten with its time put back during the last move", Change::rewrittenWithItsTimeBack,
       5},
      {"replaced by a rename during the first move", Change::replacedByARename, 1},
      {"replaced by a rename during the last move", Change::replacedByARename, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry keeper = file("keep/k", "same");
    std::vector<FileEntry> copies;
    for (int i = 0; i < kCopies; ++i)
      copies.push_back(file("copies/c" + std::to_string(i), "same"));
    int moves = 0;
    const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                            const platform::Trash::BeforeMove& before,
                                            const Cleaner::Trasher& system) {
      if (++moves == c.duringMove) {
        switch (c.change) {
          case Change::deleted: fs::remove(keeper.path); break;
          case Change::rewrittenWithItsTimeBack:
            testing_support::rewriteKeepingTime(keeper.path, "SAME");
            break;
          case Change::replacedByARename:
            testing_support::replaceByRename(keeper.path, "edited");
            break;
        }
      }
      return system(item, before);
    };
    const Cleaner::Outcome outcome =
        Cleaner::trash(scanOf({group(6, keeper, copies)}), {}, store, {}, mover);

    const int stayed = kCopies - c.duringMove + 1;
    EXPECT_EQ(outcome.moved, c.duringMove - 1);
    EXPECT_EQ(outcome.skipped,
              std::vector<std::string>{"group 6: the file to keep changed during the cleanup " +
                                       kDash + " " + std::to_string(stayed) + " left in place"});
    for (int i = 0; i < kCopies; ++i) {
      const FileEntry& copy = copies[static_cast<std::size_t>(i)];
      EXPECT_EQ(there(copy.path), i >= c.duringMove - 1) << copy.path;
      if (there(copy.path)) {
        EXPECT_EQ(readFile(copy.path), "same");
      }
    }
    // The copy taken back left nothing in the Trash: no item, no .trashinfo.
    EXPECT_EQ(testing_support::trashInfoPaths(platform::homeTrashDir()).size(),
              static_cast<std::size_t>(c.duringMove - 1));
    EXPECT_EQ(originals(outcome).size(), static_cast<std::size_t>(c.duringMove - 1));
    if (outcome.journal) {
      EXPECT_EQ(store.journal(outcome.journal->id)->second.moves, outcome.journal->moves);
      EXPECT_EQ(Cleaner::undoDetailed(outcome.journal->id, store).restored, c.duringMove - 1);
    } else {
      EXPECT_FALSE(store.lastJournal());
    }
    fs::remove_all(home.work());
    testing_support::emptyTrash();
  }
}

// A scan saved without the exact times knows a file by its device, inode, size and modification
// time: another file put in its place with the same size and time (a copy that kept its times,
// renamed over it), or the file rewritten in place at another size with its time put back, is not
// the file the scan saw.
TEST_F(CleanerTest, AFileOfTheSameTimeIsStillKnownByItsInodeAndSize) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  };
  const Case cases[] = {
      {"replaced by a copy of the same size and time",
       [](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         testing_support::writeFile(path + ".new", "SAME");
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, (path + ".new").c_str(), times, 0), 0);
         fs::rename(path + ".new", path);
       }},
      {"rewritten at another size with its time put back",
       [](const std::string& path) { testing_support::rewriteKeepingTime(path, "same and more"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileEntry keeper = file("k", "same");
    FileEntry other = file("o", "same");
    keeper.exactTimes.reset();
    other.exactTimes.reset();
    c.change(other.path);
    EXPECT_FALSE(Cleaner::unchanged(other));
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(9, keeper, {other})}), {}, store);
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_EQ(outcome.skipped,
              std::vector<std::string>{other.path + ": changed or gone since the scan"});
    EXPECT_TRUE(there(other.path));
    fs::remove(keeper.path);
    fs::remove(other.path);
  }
}

// A scan saved before the walk recorded the exact times reads without them and still cleans by
// size and time.
TEST_F(CleanerTest, AScanSavedWithoutTheExactTimesStillCleans) {
  std::vector<FileEntry> files = {file("a/k", "one"), file("b/o", "one"), file("c/o", "one")};
  for (FileEntry& f : files) f.exactTimes.reset();
  ScanResult scan = scanOf({group(1, files[0], {files[1], files[2]})});
  store.save(scan);
  const std::string saved = readFile(store.scansFolder() / (scan.id + ".json"));
  ASSERT_EQ(saved.find("changed_ns"), std::string::npos);
  const std::optional<ScanResult> loaded = store.load(scan.id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->groups.at(0).keeper.exactTimes);
  testing_support::shiftModified(files[0], 0.5);  // within the older rule's second
  const Cleaner::Outcome outcome = Cleaner::trash(*loaded, CleanOptions{}, store);
  EXPECT_EQ(outcome.moved, 2);
  EXPECT_TRUE(outcome.skipped.empty());
  EXPECT_TRUE(there(files[0].path));
  EXPECT_FALSE(there(files[1].path) || there(files[2].path));
}

TEST_F(CleanerTest, LinesForWhatIsLeftAlone) {
  FileEntry network = file("g1/network", "xx");
  network.localVolume = false;
  fs::resize_file(network.path, 5);  // changed too: the network line still wins
  const FileEntry skipped = file("g1/skipped", "xx");
  const FileEntry grown = file("g1/grown", "xx");
  fs::resize_file(grown.path, 3);
  const FileEntry gone = file("g1/gone", "xx");
  fs::remove(gone.path);
  const FileEntry fine = file("g1/fine", "xx");
  const FileEntry deadKeeper = file("g2/keeper", "yy");
  fs::remove(deadKeeper.path);
  FileEntry network2 = file("g2/network", "yy");
  network2.localVolume = false;
  const FileEntry untouched = file("g2/other", "yy");

  const ScanResult scan = scanOf({
      group(1, file("g1/keeper", "xx"), {network, skipped, grown, gone, fine}),
      group(2, deadKeeper, {network2, untouched}),
      // A file an earlier group moved is gone when a later group meets it.
      group(3, file("g3/keeper", "xx"), {fine}),
  });
  CleanOptions options;
  options.skipPaths = {skipped.path};
  const Cleaner::Outcome outcome = Cleaner::trash(scan, options, store);

  EXPECT_EQ(outcome.skipped, (std::vector<std::string>{
                                 network.path + ": on a network drive without a Trash " + kDash + " not touched",
                                 grown.path + ": changed or gone since the scan",
                                 gone.path + ": changed or gone since the scan",
                                 "group 2: the file to keep changed or is gone " + kDash + " skipped whole group",
                                 fine.path + ": changed or gone since the scan",
                             }));
  EXPECT_EQ(originals(outcome), std::vector<std::string>{fine.path});
  for (const auto& f : {network, skipped, grown, network2, untouched}) EXPECT_TRUE(there(f.path)) << f.path;
}

TEST_F(CleanerTest, MoverFailureIsALineAndLaterFilesStillMove) {
  // A real refusal of the system Trash: a copy that lies in the Trash already (listed by a scan of
  // a folder that holds the Trash) is never moved again, so its .trashinfo keeps it.
  const fs::path inTrash = platform::trashItem(file("earlier/v", "dup").path);
  const FileEntry trashed = testing_support::entryFor(inTrash);
  const FileEntry refused = file("refused", "dup");
  const FileEntry fine = file("fine", "dup");
  const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                          const platform::Trash::BeforeMove& before,
                                          const Cleaner::Trasher& system) -> std::string {
    if (item.path == refused.path) throw ZwilError("the mover said no.");
    return system(item, before).path;
  };
  const Cleaner::Outcome outcome = Cleaner::trash(
      scanOf({group(1, file("keeper", "dup"), {trashed, refused, fine})}), {}, store, {}, mover);

  EXPECT_EQ(outcome.skipped,
            (std::vector<std::string>{
                trashed.path + ": Could not move v to the Trash: it is in the Trash already.",
                refused.path + ": the mover said no."}));
  EXPECT_EQ(originals(outcome), std::vector<std::string>{fine.path});
  EXPECT_TRUE(there(trashed.path));
  EXPECT_EQ(testing_support::trashInfoPaths(platform::homeTrashDir()).count(trashed.path), 1u);
  EXPECT_TRUE(there(refused.path));
}

// A home Trash bound read-only onto its place (its own mount, on the files' device): the files
// stay, each line says which Trash could not take it and why, nothing is recorded, and no Trash
// appears at the top of the files' mount. In a mount namespace, the files and the Trash's folder
// lie on one tmpfs.
TEST_F(CleanerTest, AHomeTrashThatCannotTakeTheFilesLeavesThemWithTheReason) {
  const fs::path volume = home.work() / "volume";
  const fs::path trash = platform::homeTrashDir();
  fs::create_directories(volume);
  fs::create_directories(trash);
  const std::string result = testing_support::runInMountNamespace([&]() -> std::string {
    if (!testing_support::mountEmptyFolder(volume.string())) return "skip";
    fs::create_directories(volume / "trash-source/files");
    fs::create_directories(volume / "trash-source/info");
    if (::mount((volume / "trash-source").c_str(), trash.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, trash.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return "skip";
    const FileEntry keeper = makeFile(volume / "keep/a", "dup");
    const FileEntry copy = makeFile(volume / "copies/a", "dup");
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(1, keeper, {copy})}), {}, store);
    const std::vector<std::string> expected = {copy.path +
                                               ": Could not move a to the Trash: cannot write in " +
                                               trash.string() + " (Read-only file system)."};
    if (outcome.moved != 0 || outcome.journal) return "moved " + std::to_string(outcome.moved);
    if (outcome.skipped != expected)
      return "lines: " + (outcome.skipped.empty() ? "" : outcome.skipped[0]);
    if (!there(copy.path)) return "the copy moved";
    if (fs::exists(volume / (".Trash-" + std::to_string(::geteuid()))))
      return "made a Trash at the top";
    return "";
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(result, "");
}

TEST_F(CleanerTest, JournalOnDiskKeepsUpWithTheMoves) {
  // Before each move, how many moves the journal on disk holds.
  std::vector<size_t> seen;
  const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                          const platform::Trash::BeforeMove& before,
                                          const Cleaner::Trasher& system) {
    const auto journals = store.journals();
    seen.push_back(journals.empty() ? 0 : journals[0].second.moves.size());
    return system(item, before).path;
  };
  std::vector<FileEntry> others;
  for (int i = 0; i < 100; ++i) others.push_back(file("o" + std::to_string(i), "same"));
  const Cleaner::Outcome outcome =
      Cleaner::trash(scanOf({group(1, file("k", "same"), others)}), {}, store, {}, mover);

  ASSERT_EQ(seen.size(), 100u);
  for (size_t done = 0; done < seen.size(); ++done) EXPECT_EQ(seen[done], done);
  ASSERT_EQ(store.journals().size(), 1u);
  EXPECT_EQ(store.journals()[0].second, *outcome.journal);
  // The rewritten text is the store's own encoding of the journal.
  EXPECT_EQ(testing_support::readFile(store.journals()[0].first),
            codec::dump(codec::encode(*outcome.journal)));
  EXPECT_EQ(outcome.moved, 100);
}

// The journal is written move by move through a file opened once: a journal folder that turns
// read-only after the first move does not stop it (the complete journal is then written where it
// is), while a journal that cannot grow (a full disk) stops the cleanup at once.
TEST_F(CleanerTest, UnwritableJournalStopsTheCleanupAndPutsBackWhatItCannotRecord) {
  enum class Fault { folderReadOnly, noRoom };
  struct Case {
    const char* name;
    int files;
    Fault fault;
    int faultBeforeMove;  // the fault starts before this move (1-based)
    size_t recorded;      // moves the journal keeps
    const char* reason;   // of the error; empty when the cleanup finishes
  };
  const Case cases[] = {
      {"read-only from the first move", 3, Fault::folderReadOnly, 1, 0, "Permission denied"},
      {"read-only from the second move", 3, Fault::folderReadOnly, 2, 3, ""},
      {"read-only from the sixty-sixth move", 70, Fault::folderReadOnly, 66, 70, ""},
      {"no room from the second move", 3, Fault::noRoom, 2, 1, "File too large"},
      {"no room from the sixty-sixth move", 70, Fault::noRoom, 66, 65, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome own;
    const ZwilStore ownStore(ZwilStore::defaultBase());
    FileEntry keeper = makeFile(own.work() / "k", "dup");
    std::vector<FileEntry> others;
    for (int i = 0; i < c.files; ++i) others.push_back(makeFile(own.work() / ("o" + std::to_string(i)), "dup"));
    fs::create_directories(ownStore.undoFolder());
    testing_support::handOver(own.root().string());
    // A new owner is a change of the file: the user's scan is made after it.
    keeper = testing_support::entryFor(keeper.path);
    for (FileEntry& o : others) o = testing_support::entryFor(o.path);
    // Root writes anywhere: the user's own rights decide, in a child.
    const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
      int calls = 0;
      const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                              const platform::Trash::BeforeMove& before,
                                              const Cleaner::Trasher& system) {
        if (++calls == c.faultBeforeMove) {
          if (c.fault == Fault::folderReadOnly) {
            fs::permissions(ownStore.undoFolder(), fs::perms::owner_read | fs::perms::owner_exec);
          } else {
            // Files of this process may not grow past the journal's present size: its next
            // record finds no room, as on a full disk, while the small .trashinfo files still fit.
            ::signal(SIGXFSZ, SIG_IGN);
            const auto size = static_cast<rlim_t>(fs::file_size(ownStore.journals().at(0).first));
            const rlimit limit{size, size};
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
        }
        return system(item, before).path;
      };
      try {
        const Cleaner::Outcome outcome =
            Cleaner::trash(scanOf({group(1, keeper, others)}), {}, ownStore, {}, mover);
        if (*c.reason) return "no error";
        const auto journals = ownStore.journals();
        if (journals.size() != 1 || journals[0].second != *outcome.journal)
          return "journal not as recorded";
        if (testing_support::readFile(journals[0].first) !=
            codec::dump(codec::encode(journals[0].second)))
          return "journal not in its stored form";
      } catch (const ZwilError& e) {
        if (!*c.reason) return std::string("error: ") + e.what();
        const auto journals = ownStore.journals();
        if (journals.size() != (c.recorded ? 1u : 0u)) return "journals: " + std::to_string(journals.size());
        const std::string tail =
            c.recorded == 0 ? std::string(": ") + c.reason + ". Cleanup stopped: nothing was moved."
                            : std::string(": ") + c.reason + ". Cleanup stopped after " +
                                  std::to_string(c.recorded) + " file(s); undo " +
                                  journals[0].second.id + " puts them back.";
        const std::string start = "Could not write " + ownStore.undoFolder().string() + "/";
        const std::string m = e.what();
        if (m.rfind(start, 0) != 0 || m.size() < tail.size() || m.substr(m.size() - tail.size()) != tail)
          return "message: " + m;
        if (c.recorded && journals[0].second.moves.size() != c.recorded) return "journal moves";
      }
      // What the journal does not lead back to stays where it was.
      for (size_t i = 0; i < others.size(); ++i)
        if (there(others[i].path) != (i >= c.recorded)) return others[i].path + " misplaced";
      if (c.recorded) {
        fs::permissions(ownStore.undoFolder(), fs::perms::owner_all);
        if (Cleaner::undoDetailed(std::nullopt, ownStore).restored !=
            static_cast<int64_t>(c.recorded))
          return "undo failed";
      }
      if (!fs::is_empty(testing_support::trashFiles()) ||
          !fs::is_empty(fs::path(platform::homeTrashDir()) / "info"))
        return "left something in the Trash";
      return "";
    });
    EXPECT_EQ(result, "");
  }
}
