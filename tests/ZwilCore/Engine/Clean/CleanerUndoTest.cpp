#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CleanFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/MountNamespace.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::errorOf;
using testing_support::group;
using testing_support::kDash;
using testing_support::makeFile;
using testing_support::readFile;
using testing_support::scanOf;

namespace {

class UndoTest : public ::testing::Test, protected testing_support::CleanHome {
 protected:
  // Cleans one group: keeper "k", others as named (relative to work), content by name length.
  CleanupJournal clean(const std::vector<std::string>& others) {
    std::vector<FileEntry> entries;
    for (const auto& rel : others) entries.push_back(makeFile(home.work() / rel, rel));
    const auto outcome =
        Cleaner::trash(scanOf({group(1, makeFile(home.work() / "k", "x"), entries)}), {}, store);
    EXPECT_EQ(outcome.moved, static_cast<int64_t>(others.size()));
    return *outcome.journal;
  }
};

}  // namespace

TEST_F(UndoTest, LookupErrors) {
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); }), "Nothing to undo.");
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed("20991231-000000-000-ffff", store); }),
            "Cleanup 20991231-000000-000-ffff not found. Use list_cleanups.");
  const auto journal = clean({"a"});
  Cleaner::undoDetailed(std::nullopt, store);
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); }), "Nothing to undo.");
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(journal.id, store); }),
            "Cleanup " + journal.id + " was already undone.");
}

TEST_F(UndoTest, PutsEveryFileBackAndMarksTheJournal) {
  const auto journal = clean({"a/one", "b/two", "b/c/three"});
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{3, 5 + 5 + 9, {}, 0, ""}));
  for (const char* rel : {"a/one", "b/two", "b/c/three"}) EXPECT_EQ(readFile(at(rel)), rel);
  const fs::path trash = platform::homeTrashDir();
  EXPECT_TRUE(fs::is_empty(trash / "files"));
  EXPECT_TRUE(fs::is_empty(trash / "info"));
  const auto stored = store.journal(journal.id);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->second.undone);
  EXPECT_EQ(stored->second.moves, journal.moves);
}

// A Trash emptied as file managers empty it, keeping its folders: the files are no longer there
// and their moves are through. One emptied whole, its files/ folder gone too, may have been moved
// with what it held: its moves wait. (A files/ folder made again at its place is another folder,
// unless the file system hands it the old one's inode number: then it counts as the same.)
TEST_F(UndoTest, EmptiedTrashGivesLinesAndStillCountsAsUndone) {
  const auto emptied = clean({"a", "b"});
  testing_support::emptyTrash();
  EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store),
            (Cleaner::UndoOutcome{0,
                                  0,
                                  {at("a") + ": no longer in the Trash (emptied?)",
                                   at("b") + ": no longer in the Trash (emptied?)"},
                                  0,
                                  ""}));
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(emptied.id, store); }),
            "Cleanup " + emptied.id + " was already undone.");

  const auto journal = clean({"c", "d"});
  fs::remove_all(testing_support::trashFiles());
  const std::string gone = ": its Trash folder " + platform::homeTrashDir() +
                           " is gone from its place (moved or deleted?) " + kDash +
                           " left for a later undo";
  const Cleaner::UndoOutcome waiting{0, 0, {at("c") + gone, at("d") + gone}, 0, ""};
  EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store), waiting);
  EXPECT_TRUE(store.journal(journal.id)->second.undoable());
}

TEST_F(UndoTest, MissingFolderIsRecreated) {
  clean({"gone/deeper/file"});
  fs::remove_all(home.work() / "gone");
  const testing_support::UndoBrief out = testing_support::undoBrief(store);
  EXPECT_EQ(out, (testing_support::UndoBrief{1, {}}));
  EXPECT_EQ(readFile(at("gone/deeper/file")), "gone/deeper/file");
}

TEST_F(UndoTest, NewFileAtTheOriginalPathWins) {
  const auto journal = clean({"first", "second", "third"});
  testing_support::writeFile(at("second"), "new content");
  fs::create_symlink("/nonexistent", at("third"));  // a dangling link counts as taken too
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{
                     1,
                     5,
                     {at("second") + ": a file already exists there " + kDash + " left in Trash",
                      at("third") + ": a file already exists there " + kDash + " left in Trash"},
                     0,
                     ""}));
  EXPECT_EQ(readFile(at("first")), "first");
  EXPECT_EQ(readFile(at("second")), "new content");
  EXPECT_EQ(readFile(journal.moves[1].trashed), "second");
  EXPECT_TRUE(fs::exists(fs::path(platform::homeTrashDir()) / "info/second.trashinfo"));
}

// An item in the Trash of the recorded size, under the recorded name, but not the file that was
// moved (another device and inode): it stays, with a line.
TEST_F(UndoTest, TrashItemOfTheRecordedSizeButAnotherIdentityStays) {
  const auto journal = clean({"a", "b"});
  const fs::path trashed = journal.moves[0].trashed;
  testing_support::writeFile(trashed.string() + ".new", "A");  // the size of "a"
  fs::rename(trashed.string() + ".new", trashed);
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{1,
                                       1,
                                       {at("a") +
                                        ": in the Trash, but no longer the file moved (changed "
                                        "since the cleanup) " +
                                        kDash + " left in Trash"},
                                       0,
                                       ""}));
  EXPECT_FALSE(testing_support::there(at("a")));
  EXPECT_EQ(readFile(trashed), "A");
  EXPECT_EQ(readFile(at("b")), "b");
}

// What undo says of a move whose file it cannot bring back from the Trash: an item that still lies
// there, with or without its .trashinfo, but changed since the move is named as lying there; only
// what is gone is "no longer in the Trash".
TEST_F(UndoTest, AnItemNoLongerTheFileMovedIsSaidToLieInTheTrash) {
  const std::string changed = std::string(
                                  ": in the Trash, but no longer the file moved (changed "
                                  "since the cleanup) ") +
                              kDash + " left in Trash";
  struct Case {
    const char* name;
    std::function<void(const fs::path& trashed, const fs::path& info)> arrange;
    std::string line;
  };
  const Case cases[] = {
      {"grown, with its .trashinfo",
       [](const fs::path& t, const fs::path&) { testing_support::writeFile(t, "grown since"); },
       changed},
      {"grown, without its .trashinfo",
       [](const fs::path& t, const fs::path& info) {
         fs::remove(info);
         testing_support::writeFile(t, "grown since");
       },
       changed},
      {"emptied", [](const fs::path& t, const fs::path& info) { fs::remove(t), fs::remove(info); },
       ": no longer in the Trash (emptied?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CleanHome fresh;
    const FileEntry a = makeFile(fresh.home.work() / "a", "a");
    const CleanupJournal journal =
        *Cleaner::trash(scanOf({group(1, makeFile(fresh.home.work() / "k", "x"), {a})}), {},
                        fresh.store)
             .journal;
    const fs::path trashed = journal.moves[0].trashed;
    c.arrange(trashed, trashed.parent_path().parent_path() / "info" /
                           (trashed.filename().string() + ".trashinfo"));
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, fresh.store);
    EXPECT_EQ(out.problems, std::vector<std::string>{fresh.at("a") + c.line});
    EXPECT_EQ(out.restored, 0);
    EXPECT_FALSE(testing_support::there(fresh.at("a")));
  }
}

// An emptying of the Trash that took an item's .trashinfo but not the item: undo brings the item
// back from files/ when it is still the very file moved (identity and both times as recorded right
// after the move), and says so. One rewritten there with its modification time put back, or one
// of a journal that recorded no times, is not known to be it: it stays, and so does its move.
TEST_F(UndoTest, AnItemWhoseTrashInfoWasTakenComesBackOnlyAsTheVeryFileMoved) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& trashed, CleanupJournal& journal)> arrange;
    bool back;
  };
  const Case cases[] = {
      {"the file as moved", [](const fs::path&, CleanupJournal&) {}, true},
      {"rewritten with its time put back",
       [](const fs::path& trashed, CleanupJournal&) {
         struct stat st {};
         ASSERT_EQ(::stat(trashed.c_str(), &st), 0);
         testing_support::writeFile(trashed, "A");  // the same size
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, trashed.c_str(), times, 0), 0);
       },
       false},
      {"a journal without the times",
       [](const fs::path&, CleanupJournal& journal) {
         journal.moves[0].trashedTimes = std::nullopt;
       },
       false},
      {"a journal that recorded another modification time",
       [](const fs::path&, CleanupJournal& journal) {
         journal.moves[0].trashedTimes->modifiedNs += 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CleanHome fresh;
    CleanupJournal journal = [&] {
      const FileEntry a = makeFile(fresh.home.work() / "a", "a");
      const FileEntry b = makeFile(fresh.home.work() / "b", "b");
      return *Cleaner::trash(scanOf({group(1, makeFile(fresh.home.work() / "k", "x"), {a, b})}), {},
                             fresh.store)
                  .journal;
    }();
    const fs::path trashed = journal.moves[0].trashed;
    ASSERT_TRUE(journal.moves[0].trashedTimes);
    fs::remove(trashed.parent_path().parent_path() / "info" /
               (trashed.filename().string() + ".trashinfo"));
    c.arrange(trashed, journal);
    auto entry = *fresh.store.journal(journal.id);
    entry.second = journal;
    fresh.store.rewrite(entry);
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, fresh.store);
    const std::string a = fresh.at("a");
    Cleaner::UndoOutcome expected{2, 2, {}, 0, "", 1};
    if (!c.back)
      expected = {
          1,
          1,
          {a + ": in the Trash without its .trashinfo, and not known to be the file moved " +
           kDash + " left in Trash"},
          0,
          "",
          0};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(testing_support::there(a), c.back);
    EXPECT_EQ(fs::exists(trashed), !c.back);
    EXPECT_EQ(fresh.store.journal(journal.id)->second.undoable(), !c.back);
  }
}

// A journal written while a move's times in the Trash were stored as "modified" and "changed"
// still undoes, the item whose .trashinfo is gone included: it is known by those times.
TEST_F(UndoTest, AJournalWithTheFormerNamesOfTheTrashTimesStillUndoes) {
  const auto journal = clean({"a", "b"});
  const fs::path trashed = journal.moves[0].trashed;
  fs::remove(trashed.parent_path().parent_path() / "info" /
             (trashed.filename().string() + ".trashinfo"));
  const fs::path file = store.journal(journal.id)->first;
  std::string text = readFile(file);
  for (const auto& [now, before] : {std::pair{"\"trashed_modified_ns\"", "\"modified\""},
                                    std::pair{"\"trashed_changed_ns\"", "\"changed\""}}) {
    for (auto at = text.find(now); at != std::string::npos; at = text.find(now))
      text.replace(at, std::string(now).size(), before);
  }
  ASSERT_EQ(text.find("_ns"), std::string::npos);
  testing_support::writeFile(file, text);
  ASSERT_EQ(store.journal(journal.id)->second.moves, journal.moves);
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{2, 2, {}, 0, "", 1}));
  EXPECT_EQ(readFile(at("a")), "a");
  EXPECT_EQ(readFile(at("b")), "b");
}

// A Trash that fails its check during undo (its info/ swapped for a link) is not one to judge
// by: its moves stay undoable, whether their places are free or taken, and the next undo, with
// the Trash sound again, finishes them.
TEST_F(UndoTest, ATrashWhoseCheckFailsKeepsItsMovesUndoable) {
  const auto journal = clean({"a", "b"});
  testing_support::writeFile(at("b"), "in the way");
  const fs::path trash = platform::homeTrashDir();
  fs::rename(trash / "info", trash.parent_path() / "info-aside");
  fs::create_directory_symlink(trash.parent_path() / "info-aside", trash / "info");
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out,
            (Cleaner::UndoOutcome{
                0,
                0,
                {at("a") + ": its Trash entry is not in a Trash of yours " + kDash + " not touched",
                 at("b") + ": a file already exists there " + kDash + " left in Trash"},
                0,
                ""}));
  const auto stored = store.journal(journal.id);
  ASSERT_TRUE(stored);
  for (const CleanupMove& move : stored->second.moves) EXPECT_FALSE(move.done);

  fs::remove(trash / "info");
  fs::rename(trash.parent_path() / "info-aside", trash / "info");
  fs::remove(at("b"));
  EXPECT_EQ(Cleaner::undoDetailed(journal.id, store), (Cleaner::UndoOutcome{2, 2, {}, 0, ""}));
  EXPECT_EQ(readFile(at("b")), "b");
}

// A Trash folder renamed away during a cleanup stops it: the files moved before stay in the
// renamed folder (the line says where), the rest stay in place, later groups included, and undo
// never counts a move as through while the Trash it used is gone, even once a new Trash was made
// at its path (the next program that trashes a file makes one); with the folder back, undo brings
// every file home.
TEST_F(UndoTest, ATrashRenamedAwayDuringACleanupStopsItAndItsMovesWait) {
  const fs::path trash = platform::homeTrashDir();
  const fs::path aside = trash.parent_path() / "Trash.old";
  std::vector<FileEntry> entries;
  for (const char* rel : {"a", "b", "c", "d"}) entries.push_back(makeFile(home.work() / rel, rel));
  const FileEntry later = makeFile(home.work() / "e", "e");
  int moves = 0;
  const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                          const platform::Trash::BeforeMove& before,
                                          const Cleaner::Trasher& system) {
    platform::Trashed trashed = system(item, before);
    if (++moves == 2) fs::rename(trash, aside);
    return trashed;
  };
  const Cleaner::Outcome outcome =
      Cleaner::trash(scanOf({group(1, makeFile(home.work() / "k", "x"), entries),
                             group(2, makeFile(home.work() / "k2", "e"), {later})}),
                     {}, store, {}, mover);
  EXPECT_EQ(outcome.moved, 2);
  EXPECT_EQ(outcome.skipped,
            (std::vector<std::string>{at("c") + ": the Trash folder " + trash.string() +
                                      " was moved or deleted during the cleanup " + kDash +
                                      " stopped here; the files moved before are now in " +
                                      aside.string()}));
  EXPECT_EQ(readFile(aside / "files/a"), "a");
  EXPECT_EQ(readFile(aside / "files/b"), "b");
  EXPECT_EQ(readFile(at("c")), "c");
  EXPECT_EQ(readFile(at("d")), "d");
  EXPECT_EQ(readFile(later.path), "e");
  EXPECT_FALSE(fs::exists(trash));
  // Another program trashes a file of the same name: a new Trash at the path.
  const fs::path otherA = platform::trashItem(makeFile(home.work() / "elsewhere/a", "other").path);
  ASSERT_EQ(otherA, trash / "files/a");

  const std::string gone = ": its Trash folder " + trash.string() +
                           " is gone from its place (moved or deleted?) " + kDash +
                           " left for a later undo";
  EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store),
            (Cleaner::UndoOutcome{0, 0, {at("a") + gone, at("b") + gone}, 0, ""}));
  EXPECT_EQ(readFile(otherA), "other");
  fs::rename(trash, trash.parent_path() / "Trash.new");
  fs::rename(aside, trash);
  EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store), (Cleaner::UndoOutcome{2, 2, {}, 0, ""}));
  EXPECT_EQ(readFile(at("a")), "a");
  EXPECT_EQ(readFile(at("b")), "b");
}

TEST_F(UndoTest, JournalWithoutMovesIsMarkedUndone) {
  CleanupJournal empty;
  empty.created = now();
  store.record(empty);
  EXPECT_EQ(Cleaner::undoDetailed(empty.id, store), (Cleaner::UndoOutcome{0, 0, {}, 0, ""}));
  EXPECT_TRUE(store.journal(empty.id)->second.undone);
}

TEST_F(UndoTest, FolderThatCannotBeWrittenGivesTheReason) {
  clean({"locked/file", "open/file"});
  testing_support::handOver(home.root().string());
  fs::permissions(home.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(std::nullopt, store);
    const Cleaner::UndoOutcome expected{
        1,
        9,
        {at("locked/file") + ": Could not move file back from the Trash: Permission denied."},
        0,
        ""};
    if (!(out == expected)) return "got " + std::to_string(out.restored) + " " +
                                   (out.problems.empty() ? "" : out.problems[0]);
    return readFile(at("open/file")) == "open/file" ? "" : "open/file not back";
  });
  EXPECT_EQ(result, "");
}

// Undo of a cleanup killed between recording a move and making it: the file is home, and the
// .trashinfo the move left goes, but only one that is the move's own. One whose item is in
// files/ or that names another original belongs to someone else and stays.
TEST_F(UndoTest, TidyUpOfAKilledCleanupKeepsTrashInfoItDoesNotOwn) {
  struct Case {
    const char* name;
    bool itemInFiles;     // files/ holds an item of the move's name
    bool namesOriginal;   // the .trashinfo names the move's original
    bool removed;         // what undo does with the .trashinfo
  };
  const Case cases[] = {
      {"the move's own, left without its item", false, true, true},
      {"its item is in files/", true, true, false},
      {"it names another original", false, false, false},
  };
  const fs::path trash = platform::homeTrashDir();
  fs::create_directories(trash / "files");
  fs::create_directories(trash / "info");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "killed " + std::to_string(++index);
    const FileEntry file = makeFile(at(name), "still home");
    const fs::path info = trash / "info" / (name + ".trashinfo");
    testing_support::writeFile(info, "[Trash Info]\nPath=" + (c.namesOriginal ? file.path : at("elsewhere")) +
                                         "\nDeletionDate=2026-01-01T00:00:00\n");
    if (c.itemInFiles) testing_support::writeFile(trash / "files" / name, "another item");
    CleanupJournal journal;
    journal.moves = {{file.path, (trash / "files" / name).string(), file.size, file.device, file.inode}};
    store.record(journal);
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
    EXPECT_EQ(out, (Cleaner::UndoOutcome{0, 0, {}, 1, ""}));
    EXPECT_EQ(fs::exists(info), !c.removed);
    EXPECT_EQ(readFile(file.path), "still home");
    EXPECT_EQ(fs::exists(trash / "files" / name), c.itemInFiles);
  }
}

// An undo that could not put every file back is not the end of its cleanup: the cleanup stays
// undoable (the newest by default) for the file still in the Trash, and a later undo, once the
// cause is gone, finishes it and counts only what it brought back.
TEST_F(UndoTest, AnUndoThatFailedPartWayIsFinishedByALaterOne) {
  const auto journal = clean({"locked/file", "open/file"});
  testing_support::handOver(home.root().string());
  fs::permissions(home.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    const Cleaner::UndoOutcome first = Cleaner::undoDetailed(std::nullopt, store);
    if (first.restored != 1 || first.problems.size() != 1)
      return "first undo restored " + std::to_string(first.restored);
    const auto open = store.lastJournal();
    if (!open || open->second.id != journal.id || open->second.movesLeft() != 1)
      return "the cleanup is not undoable for the file left in the Trash";
    fs::permissions(home.work() / "locked", fs::perms::owner_all);
    const Cleaner::UndoOutcome second = Cleaner::undoDetailed(std::nullopt, store);
    if (!(second == Cleaner::UndoOutcome{1, 11, {}, 0, ""}))
      return "second undo restored " + std::to_string(second.restored) + ", already back " +
             std::to_string(second.alreadyBack);
    if (readFile(at("locked/file")) != "locked/file") return "locked/file is not back";
    if (store.journal(journal.id)->second.undoable()) return "still undoable";
    const std::string third = errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); });
    return third == "Nothing to undo." ? "" : "third undo: " + third;
  });
  EXPECT_EQ(result, "");
}

// A file whose place is taken stays in the Trash, and its cleanup undoable, until the place is
// free again or the Trash no longer holds it; either way the next undo finishes the cleanup.
TEST_F(UndoTest, APlaceTakenKeepsTheMoveUndoableWhileTheTrashHoldsTheFile) {
  for (const bool emptyTheTrash : {false, true}) {
    SCOPED_TRACE(emptyTheTrash ? "the Trash emptied" : "the place freed");
    const auto journal = clean({"first", "second"});
    testing_support::writeFile(at("second"), "new content");
    const Cleaner::UndoOutcome first = Cleaner::undoDetailed(std::nullopt, store);
    const std::string taken =
        at("second") + ": a file already exists there " + kDash + " left in Trash";
    EXPECT_EQ(first, (Cleaner::UndoOutcome{1, 5, {taken}, 0, ""}));
    ASSERT_TRUE(store.lastJournal());
    EXPECT_EQ(store.lastJournal()->second.id, journal.id);
    if (emptyTheTrash) {
      fs::remove(journal.moves[1].trashed);
      EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store),
                (Cleaner::UndoOutcome{0, 0, {taken}, 0, ""}));
      EXPECT_EQ(readFile(at("second")), "new content");
    } else {
      fs::remove(at("second"));
      EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, store),
                (Cleaner::UndoOutcome{1, 6, {}, 0, ""}));
      EXPECT_EQ(readFile(at("second")), "second");
    }
    EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); }), "Nothing to undo.");
    fs::remove(at("first"));
    fs::remove(at("second"));
  }
}

// An undo that puts every file back but cannot record it (its data folder full) says why; the next
// undo finds the files in place and counts them as such, not as restored, and records the cleanup
// as undone. The data folder is a small tmpfs in a mount namespace of a child.
TEST_F(UndoTest, AnUndoThatCouldNotRecordItselfIsRecordedByTheNext) {
  fs::create_directories(store.base);
  const std::string result = testing_support::runInMountNamespace([&]() -> std::string {
    if (::mount("tmpfs", store.base.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) return "skip";
    const auto journal = clean({"a", "b", "c"});
    {
      std::ofstream filler(store.base / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
             filler.flush()) {
      }
    }
    const Cleaner::UndoOutcome first = Cleaner::undoDetailed(std::nullopt, store);
    if (first.restored != 3 || !first.problems.empty())
      return "first undo restored " + std::to_string(first.restored);
    if (first.unrecorded.find("No space left on device") == std::string::npos)
      return "first undo says: \"" + first.unrecorded + "\"";
    if (!store.lastJournal() || store.lastJournal()->second.id != journal.id)
      return "the cleanup is not undoable";
    fs::remove(store.base / "filler");
    const Cleaner::UndoOutcome second = Cleaner::undoDetailed(std::nullopt, store);
    if (!(second == Cleaner::UndoOutcome{0, 0, {}, 3, ""}))
      return "second undo restored " + std::to_string(second.restored) + ", already back " +
             std::to_string(second.alreadyBack) + ", unrecorded \"" + second.unrecorded + "\"";
    const std::string third = errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); });
    if (third != "Nothing to undo.") return "third undo: " + third;
    for (const char* rel : {"a", "b", "c"})
      if (readFile(at(rel)) != rel) return std::string(rel) + " is not back";
    return "";
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(result, "");
}
