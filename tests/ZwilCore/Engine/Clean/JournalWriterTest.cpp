// The journal a cleanup writes as it goes: it names each move as it happened, never one that
// was given up, and a journal cut short at any byte still leads back to the moves it holds.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CleanFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::group;
using testing_support::makeFile;
using testing_support::readFile;
using testing_support::scanOf;
using testing_support::TempHome;
using testing_support::there;

namespace {

class JournalWriterTest : public ::testing::Test, protected testing_support::CleanHome {
 protected:
  std::vector<FileEntry> others(int n) const {
    std::vector<FileEntry> out;
    for (int i = 0; i < n; ++i)
      out.push_back(makeFile(home.work() / "o" / ("f" + std::to_string(i)), "same"));
    return out;
  }
  ScanResult scanWith(const std::vector<FileEntry>& moved) const {
    return scanOf({group(1, makeFile(home.work() / "k", "same"), moved)});
  }
  // The journal file's text, or "" when there is none.
  std::string journalText() const {
    const auto files = undoFiles();
    return files.size() == 1 ? readFile(files[0]) : "";
  }
};

}  // namespace

// Movers that do not move as they announced: the journal names what happened, at the end and
// at every step in between.
TEST_F(JournalWriterTest, NamesEachMoveAsItHappened) {
  struct Case {
    const char* name;
    // The mover for file `index` (0-based): announces, moves (by the cleanup's own mover
    // `system`, or not) and answers as it likes.
    std::function<std::string(int index, const platform::TrashItem&,
                              const platform::Trash::BeforeMove&, const Cleaner::Trasher& system)>
        move;
    std::vector<int> moved;  // indexes of the files that reach the Trash
  };
  const auto elsewhere = [](const platform::TrashItem& item) {
    // Moves the item into the Trash under another name than the one announced.
    fs::create_directories(fs::path(platform::homeTrashDir()) / "files");
    const std::string trashed =
        (fs::path(platform::homeTrashDir()) / "files" / ("other-" + item.name)).string();
    testing_support::writeFile(
        fs::path(platform::homeTrashDir()) / "info" / ("other-" + item.name + ".trashinfo"),
        "[Trash Info]\nPath=" + item.path + "\nDeletionDate=2026-01-01T00:00:00\n");
    fs::rename(item.path, trashed);
    return trashed;
  };
  const Case cases[] = {
      {"the second file goes to another name than announced",
       [&](int i, const platform::TrashItem& item, const platform::Trash::BeforeMove& before,
           const Cleaner::Trasher& system) {
         if (i != 1) return system(item, before).path;
         before((fs::path(platform::homeTrashDir()) / "files" / "announced").string());
         return elsewhere(item);
       },
       {0, 1, 2}},
      {"the second file is announced, then given up",
       [&](int i, const platform::TrashItem& item, const platform::Trash::BeforeMove& before,
           const Cleaner::Trasher& system) {
         if (i != 1) return system(item, before).path;
         before((fs::path(platform::homeTrashDir()) / "files" / "announced").string());
         throw ZwilError("given up.");
         return std::string();
       },
       {0, 2}},
      {"the last file is given up after its announcement",
       [&](int i, const platform::TrashItem& item, const platform::Trash::BeforeMove& before,
           const Cleaner::Trasher& system) {
         if (i != 2) return system(item, before).path;
         before((fs::path(platform::homeTrashDir()) / "files" / "announced").string());
         throw ZwilError("given up.");
         return std::string();
       },
       {0, 1}},
      {"the first file is announced elsewhere first",
       [&](int i, const platform::TrashItem& item, const platform::Trash::BeforeMove& before,
           const Cleaner::Trasher& system) {
         if (i == 0)
           before((fs::path(platform::homeTrashDir()) / "files" / "announced first").string());
         return system(item, before).path;
       },
       {0, 1, 2}},
      {"no file is announced",
       [&](int, const platform::TrashItem& item, const platform::Trash::BeforeMove&,
           const Cleaner::Trasher&) { return elsewhere(item); },
       {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome caseHome;
    const ZwilStore caseStore(ZwilStore::defaultBase());
    std::vector<FileEntry> files;
    for (int i = 0; i < 3; ++i)
      files.push_back(makeFile(caseHome.work() / ("f" + std::to_string(i)), "same"));
    // What the journal on disk holds before each call of the mover.
    std::vector<std::vector<CleanupMove>> seen;
    int index = 0;
    const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                            const platform::Trash::BeforeMove& before,
                                            const Cleaner::Trasher& system) {
      const auto journals = caseStore.journals();
      seen.push_back(journals.empty() ? std::vector<CleanupMove>{} : journals[0].second.moves);
      return c.move(index++, item, before, system);
    };
    const Cleaner::Outcome outcome =
        Cleaner::trash(scanOf({group(1, makeFile(caseHome.work() / "k", "same"), files)}), {},
                       caseStore, {}, mover);
    ASSERT_TRUE(outcome.journal.has_value()) << testing::PrintToString(outcome.skipped);
    std::vector<std::string> originals, expected;
    for (const auto& m : outcome.journal->moves) {
      originals.push_back(m.original);
      EXPECT_TRUE(there(m.trashed)) << m.trashed;
      EXPECT_FALSE(there(m.original)) << m.original;
    }
    for (int i : c.moved) expected.push_back(files[static_cast<size_t>(i)].path);
    EXPECT_EQ(originals, expected);
    const auto journals = caseStore.journals();
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_EQ(journals[0].second, *outcome.journal);
    // Before each move the journal held exactly the moves made so far.
    for (size_t i = 0; i < seen.size(); ++i) {
      std::vector<CleanupMove> made;
      for (const auto& m : outcome.journal->moves)
        for (size_t j = 0; j < i; ++j)
          if (m.original == files[j].path) made.push_back(m);
      EXPECT_EQ(seen[i], made) << "before move " << i;
    }
    EXPECT_EQ(Cleaner::undoDetailed(std::nullopt, caseStore).restored,
              static_cast<int64_t>(c.moved.size()));
  }
}

// A cleanup whose only move is given up after its announcement leaves no journal at all.
TEST_F(JournalWriterTest, OnlyMoveGivenUpLeavesNoJournal) {
  const Cleaner::MoverWrapper mover = [](const platform::TrashItem&,
                                         const platform::Trash::BeforeMove& before,
                                         const Cleaner::Trasher&) {
    before((fs::path(platform::homeTrashDir()) / "files" / "announced").string());
    throw ZwilError("given up.");
    return std::string();
  };
  const Cleaner::Outcome outcome = Cleaner::trash(scanWith(others(1)), {}, store, {}, mover);
  EXPECT_EQ(outcome.moved, 0);
  EXPECT_FALSE(outcome.journal.has_value());
  EXPECT_TRUE(undoFiles().empty());
  EXPECT_EQ(testing_support::errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); }),
            "Nothing to undo.");
}

// The journal file as the cleanup leaves it after each move, and as it ends, cut at every byte
// or torn in its last record: it loads with a leading part of the moves and says it ends early,
// or does not load at all, and undo brings back exactly what it names and says it ended early.
// While the cleanup runs, its journal does not end early.
TEST_F(JournalWriterTest, JournalCutShortLoadsWithTheMovesItHolds) {
  // The texts the file holds while the cleanup runs.
  std::vector<std::string> texts;
  std::vector<bool> endedEarlyWhileRunning;
  const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                          const platform::Trash::BeforeMove& before,
                                          const Cleaner::Trasher& system) {
    texts.push_back(journalText());
    for (const auto& [file, journal] : store.journals())
      endedEarlyWhileRunning.push_back(journal.endedEarly);
    return system(item, before).path;
  };
  const Cleaner::Outcome outcome = Cleaner::trash(scanWith(others(3)), {}, store, {}, mover);
  ASSERT_EQ(outcome.moved, 3);
  EXPECT_EQ(endedEarlyWhileRunning, (std::vector<bool>{false, false}));
  EXPECT_FALSE(outcome.journal->endedEarly);
  const std::vector<CleanupMove>& moves = outcome.journal->moves;
  const fs::path file = store.undoFolder() / (outcome.journal->id + ".json");
  const std::string final = readFile(file);
  EXPECT_EQ(final, codec::dump(codec::encode(*outcome.journal)));
  // While running, each text is the one before with one more move: the last one holds them all.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[2].rfind(texts[1], 0), 0u);

  const std::vector<std::string> tears = {"", std::string(8, '\0'), ",{\"original\":\"/x\",\"tra"};
  // A text that holds the closed list of moves lists every move, whatever it lacks after.
  const std::string listed = final.substr(0, final.rfind("],") + 1);
  int loaded = 0;
  for (const std::string& whole : {texts[2], final}) {
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
      for (const std::string& tear : tears) {
        const std::string text = whole.substr(0, cut) + tear;
        {
          std::ofstream out(file, std::ios::binary | std::ios::trunc);
          out << text;
        }
        const auto journals = store.journals();
        if (journals.empty()) continue;
        ASSERT_EQ(journals.size(), 1u) << text;
        const CleanupJournal& read = journals[0].second;
        EXPECT_EQ(read.id, outcome.journal->id) << text;
        EXPECT_FALSE(read.undone) << text;
        EXPECT_EQ(read.endedEarly, !text.starts_with(listed)) << text;
        ASSERT_LE(read.moves.size(), moves.size()) << text;
        for (size_t i = 0; i < read.moves.size(); ++i) EXPECT_EQ(read.moves[i], moves[i]) << text;
        loaded += read.moves.size() == 2;
      }
    }
  }
  EXPECT_GT(loaded, 0);

  // Cut inside the third record: undo brings back the first two and leaves the third in the Trash.
  const std::string third = codec::moveRecord(moves[2]);
  const size_t at = final.find(third);
  ASSERT_NE(at, std::string::npos);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << final.substr(0, at + third.size() / 2);
  }
  const Cleaner::UndoOutcome undone = Cleaner::undoDetailed(std::nullopt, store);
  EXPECT_EQ(undone.restored, 2);
  EXPECT_TRUE(undone.problems.empty());
  EXPECT_TRUE(undone.endedEarly);
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(there(moves[i].original), i < 2) << moves[i].original;
    EXPECT_EQ(there(moves[i].trashed), i >= 2) << moves[i].trashed;
  }
  // Rewritten whole by the undo, the journal still says it ended early.
  const auto after = store.journals();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after[0].second.undone);
  EXPECT_TRUE(after[0].second.endedEarly);
}

// A journal damaged before its end is never a cleanup left open, whatever moves it still names
// whole: a finished and undone cleanup of three moves, damaged in its second, is listed as
// damaged and nowhere else, undo finds nothing to do, and every file stays home.
TEST_F(JournalWriterTest, JournalDamagedInTheMiddleIsNeverOpen) {
  const Cleaner::Outcome outcome = Cleaner::trash(scanWith(others(3)), {}, store);
  ASSERT_EQ(outcome.moved, 3);
  ASSERT_EQ(Cleaner::undoDetailed(std::nullopt, store).restored, 3);
  const std::vector<CleanupMove>& moves = outcome.journal->moves;
  const fs::path file = store.undoFolder() / (outcome.journal->id + ".json");
  const std::string undone = readFile(file);
  const std::string second = codec::moveRecord(moves[1]);
  const std::size_t at = undone.find(second);
  ASSERT_NE(at, std::string::npos);
  const std::string size = "\"size\":" + std::to_string(moves[1].size);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = undone;
    const std::size_t where = text.find(from, at);
    EXPECT_NE(where, std::string::npos) << from;
    return where == std::string::npos ? text : text.replace(where, from.size(), to);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"the second move's size is a text",
       replaced(size, "\"size\":\"" + std::to_string(moves[1].size) + "\"")},
      {"the second move has no size", replaced("," + size, "")},
      {"the second move is zero bytes", replaced(second, std::string(second.size(), '\0'))},
      {"the comma after the second move is gone", replaced(second + ",", second)},
      {"the second move's path is cut inside",
       replaced(second, second.substr(0, second.size() / 2))},
      {"the closing text is damaged", replaced("\"undone\":true", "\"undone\":yes")},
      {"text follows the end", undone + "x"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << text;
    }
    const ZwilStore::JournalList journals = store.journalList();
    EXPECT_TRUE(journals.entries.empty());
    EXPECT_EQ(journals.damaged, std::vector<fs::path>{file});
    EXPECT_EQ(testing_support::errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); }),
              "Nothing to undo.");
    EXPECT_EQ(testing_support::errorOf([&] { Cleaner::undoDetailed(outcome.journal->id, store); }),
              "Cleanup " + outcome.journal->id + " not found. Use list_cleanups.");
    for (const auto& m : moves) {
      EXPECT_TRUE(there(m.original)) << m.original;
      EXPECT_FALSE(there(m.trashed)) << m.trashed;
    }
    EXPECT_EQ(readFile(file), text);
  }
}

// A first move that the journal cannot record and that cannot be put back either: the stop
// says that the file stays in the Trash, never that nothing was moved.
TEST_F(JournalWriterTest, FirstMoveNeitherRecordedNorPutBackIsNamed) {
  const std::vector<FileEntry> files = others(2);
  // The journal cannot be made: its folder's place holds a file.
  testing_support::writeFile(store.undoFolder(), "in the way");
  const fs::path trashed = fs::path(platform::homeTrashDir()) / "files" / "moved unannounced";
  const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                          const platform::Trash::BeforeMove&,
                                          const Cleaner::Trasher&) {
    // Moves without announcing where, and a new file takes the old place at once.
    fs::create_directories(trashed.parent_path());
    fs::rename(item.path, trashed);
    testing_support::writeFile(item.path, "newcomer");
    return trashed.string();
  };
  const std::string message =
      testing_support::errorOf([&] { Cleaner::trash(scanWith(files), {}, store, {}, mover); });
  EXPECT_EQ(message.find("nothing was moved"), std::string::npos) << message;
  EXPECT_NE(message.find(" Cleanup stopped. " + files[0].path +
                         " stays in the Trash; restore it from there."),
            std::string::npos)
      << message;
  EXPECT_EQ(readFile(trashed), "same");
  EXPECT_EQ(readFile(files[0].path), "newcomer");
  EXPECT_EQ(readFile(files[1].path), "same");
}
