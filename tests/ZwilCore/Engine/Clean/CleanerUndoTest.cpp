#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CleanFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/AsUser.h"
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
  ZwilStore::Journal clean(const std::vector<std::string>& others) {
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
  EXPECT_EQ(errorOf([&] { Cleaner::undoLast(store); }), "Nothing to undo.");
  EXPECT_EQ(errorOf([&] { Cleaner::undo(std::nullopt, store); }), "Nothing to undo.");
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed("20991231-000000-000-ffff", store); }),
            "Cleanup 20991231-000000-000-ffff not found. Use list_cleanups.");
  const auto journal = clean({"a"});
  Cleaner::undoLast(store);
  EXPECT_EQ(errorOf([&] { Cleaner::undoLast(store); }), "Nothing to undo.");
  EXPECT_EQ(errorOf([&] { Cleaner::undo(journal.id, store); }), "Cleanup " + journal.id + " was already undone.");
}

TEST_F(UndoTest, PutsEveryFileBackAndMarksTheJournal) {
  const auto journal = clean({"a/one", "b/two", "b/c/three"});
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{3, 5 + 5 + 9, {}}));
  for (const char* rel : {"a/one", "b/two", "b/c/three"}) EXPECT_EQ(readFile(at(rel)), rel);
  const fs::path trash = platform::homeTrashDir();
  EXPECT_TRUE(fs::is_empty(trash / "files"));
  EXPECT_TRUE(fs::is_empty(trash / "info"));
  const auto stored = store.journal(journal.id);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->second.undone);
  EXPECT_EQ(stored->second.moves, journal.moves);
}

TEST_F(UndoTest, EmptiedTrashGivesLinesAndStillCountsAsUndone) {
  const auto journal = clean({"a", "b"});
  fs::remove_all(testing_support::trashFiles());
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(std::nullopt, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{0, 0, {at("a") + ": no longer in the Trash (emptied?)",
                                               at("b") + ": no longer in the Trash (emptied?)"}}));
  EXPECT_EQ(errorOf([&] { Cleaner::undoDetailed(journal.id, store); }),
            "Cleanup " + journal.id + " was already undone.");
}

TEST_F(UndoTest, MissingFolderIsRecreated) {
  clean({"gone/deeper/file"});
  fs::remove_all(home.work() / "gone");
  const Cleaner::UndoBrief out = Cleaner::undoLast(store);
  EXPECT_EQ(out, (Cleaner::UndoBrief{1, {}}));
  EXPECT_EQ(readFile(at("gone/deeper/file")), "gone/deeper/file");
}

TEST_F(UndoTest, NewFileAtTheOriginalPathWins) {
  const auto journal = clean({"first", "second", "third"});
  testing_support::writeFile(at("second"), "new content");
  fs::create_symlink("/nonexistent", at("third"));  // a dangling link counts as taken too
  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
  EXPECT_EQ(out, (Cleaner::UndoOutcome{1, 5, {at("second") + ": a file already exists there " + kDash + " left in Trash",
                                               at("third") + ": a file already exists there " + kDash + " left in Trash"}}));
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
  EXPECT_EQ(out, (Cleaner::UndoOutcome{1, 1, {at("a") + ": no longer in the Trash (emptied?)"}}));
  EXPECT_FALSE(testing_support::there(at("a")));
  EXPECT_EQ(readFile(trashed), "A");
  EXPECT_EQ(readFile(at("b")), "b");
}

TEST_F(UndoTest, JournalWithoutMovesIsMarkedUndone) {
  ZwilStore::Journal empty;
  empty.created = now();
  store.record(empty);
  EXPECT_EQ(Cleaner::undoDetailed(empty.id, store), (Cleaner::UndoOutcome{0, 0, {}}));
  EXPECT_TRUE(store.journal(empty.id)->second.undone);
}

TEST_F(UndoTest, FolderThatCannotBeWrittenGivesTheReason) {
  clean({"locked/file", "open/file"});
  testing_support::handOver(home.root().string());
  fs::permissions(home.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(std::nullopt, store);
    const Cleaner::UndoOutcome expected{
        1, 9, {at("locked/file") + ": Could not move file back from the Trash: Permission denied."}};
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
    ZwilStore::Journal journal;
    journal.moves = {{file.path, (trash / "files" / name).string(), file.size, file.device, file.inode}};
    store.record(journal);
    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
    EXPECT_EQ(out, (Cleaner::UndoOutcome{0, 0, {}}));
    EXPECT_EQ(fs::exists(info), !c.removed);
    EXPECT_EQ(readFile(file.path), "still home");
    EXPECT_EQ(fs::exists(trash / "files" / name), c.itemInFiles);
  }
}
