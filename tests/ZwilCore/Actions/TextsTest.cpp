// The texts of the file actions, built from records: what agents and terminal users read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OstraCore/JSONValue.h"
#include "ZwilCore/Actions/CleanupActions.h"
#include "ZwilCore/Actions/FindDuplicatesAction.h"
#include "ZwilCore/Actions/GroupBlocks.h"
#include "ZwilCore/Actions/ScanActions.h"
#include "ZwilCore/Actions/SkippedNote.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/FileEntries.h"
#include "support/ScopedZone.h"

using namespace zwil;
using ostra::JSONValue;

namespace {

using testing_support::fileEntry;

// Pins down, mostly character for character, the texts and data that ZwilActions builds from scan,
// cleanup and undo records made up in memory. The helpers stack: group turns a list of files into
// a group, with the first file as keeper, so the list must not be empty; pairs makes numbered
// groups; scanOf wraps groups into a scan. That scan then goes to findText, findData, groupBlocks
// or scanListing. The scan's id and creation time are fixed so that expected strings can spell
// them out, and tests that print a date run in the UtcZone fixture.
DupGroup group(int64_t id, std::vector<FileEntry> files, DupGroup::Kind kind = DupGroup::Kind::exact) {
  DupGroup g;
  g.id = id;
  g.kind = kind;
  g.keeper = files.front();
  g.others.assign(files.begin() + 1, files.end());
  // Fixed wording that the expected texts repeat. The "12 MP" is not worked out from the files, so
  // it stays the same whatever their sizes.
  g.reason = kind == DupGroup::Kind::exact
                 ? "Kept: the others look like copies (Downloads / \"copy\" / numbered)."
                 : "Kept: highest resolution (12 MP). Similar photos are not selected for removal unless you choose them.";
  return g;
}

// `files` is only the number the report quotes as scanned and need not match the groups: pairs(31)
// holds 62 files, yet its scan says 100.
ScanResult scanOf(std::vector<DupGroup> groups, int64_t files = 100) {
  ScanResult scan;
  scan.id = "20261216-150400-123-ab12";
  scan.created = dateFromMillis(1797433440000.0);  // 2026-12-16 15:04 UTC
  scan.roots = {"/home/u/Downloads"};
  scan.groups = std::move(groups);
  scan.stats.files = files;
  return scan;
}

// Groups numbered from `first`, each a 2000-byte file and its copy.
std::vector<DupGroup> pairs(int count, int first = 1) {
  // The group's number is also in its file names, so a test can look for "#30" and "f30.txt"
  // together. Each group frees 2000 bytes, which makes pairs(2) 4 KB and pairs(40) 80 KB.
  std::vector<DupGroup> groups;
  for (int i = first; i < first + count; ++i) {
    std::string n = std::to_string(i);
    groups.push_back(group(i, {fileEntry("/d/Documents/f" + n + ".txt", 2000),
                               fileEntry("/d/Downloads/f" + n + ".txt", 2000)}));
  }
  return groups;
}

// Counts matches that do not overlap. `piece` must not be empty, because the search moves on by
// its length and would otherwise stay at the same place.
std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// The zone is a member, so it is set before each test body and lives as long as that test's
// fixture. Tests that print local times need it, or the expected "3:04 PM" would depend on the
// machine.
class UtcZone : public ::testing::Test {
 private:
  testing_support::ScopedZone zone_{"UTC"};
};

}  // namespace

TEST(FindText, WholeReportOfASmallScan) {
  // Three groups cover the cases that the summary must add up differently: an identical group with
  // two copies, one with a single copy, and a similar pair.
  ScanResult scan = scanOf({
      group(1, {fileEntry("/d/Documents/movie.mp4", 5'000'000, FileEntry::Kind::video),
                fileEntry("/d/Downloads/movie (1).mp4", 5'000'000, FileEntry::Kind::video),
                fileEntry("/d/Downloads/movie copy.mp4", 5'000'000, FileEntry::Kind::video)}),
      group(2, {fileEntry("/d/Pictures/a.jpg", 3000, FileEntry::Kind::image),
                fileEntry("/d/Downloads/a.jpg", 3000, FileEntry::Kind::image)}),
      group(3,
            {fileEntry("/d/Pictures/b.jpg", 900'000, FileEntry::Kind::image),
             fileEntry("/d/Pictures/b small.jpg", 250'000, FileEntry::Kind::image)},
            DupGroup::Kind::similar),
  });
  // Only the copies count, not the keepers. Video is 2 × 5,000,000 = 10 MB; image is 3,000 +
  // 250,000 = 253 KB, so the kind totals include similar photos. The second line splits them
  // again: 10,003,000 identical bytes read as 10 MB, and the similar 250 KB stand apart.
  EXPECT_EQ(ZwilActions::findText(scan),
            "Scan 20261216-150400-123-ab12: 3 group(s), 4 extra copies (video 10 MB, image 253 KB) from 100 files.\n"
            "Identical copies: 10 MB can be freed — selected by default. Similar photos: 1 group(s), 250 KB — NOT "
            "selected unless the user agrees.\n"
            "#1 identical — keep /d/Documents/movie.mp4\n"
            "    Kept: the others look like copies (Downloads / \"copy\" / numbered).\n"
            "    remove /d/Downloads/movie (1).mp4 (5 MB)\n"
            "    remove /d/Downloads/movie copy.mp4 (5 MB)\n"
            "#2 identical — keep /d/Pictures/a.jpg\n"
            "    Kept: the others look like copies (Downloads / \"copy\" / numbered).\n"
            "    remove /d/Downloads/a.jpg (3 KB)\n"
            "#3 similar photos (not selected unless you choose) — keep /d/Pictures/b.jpg\n"
            "    Kept: highest resolution (12 MP). Similar photos are not selected for removal unless you choose them.\n"
            "    remove /d/Pictures/b small.jpg (250 KB)\n"
            "Nothing was moved. Ask the user, then: trash_duplicates with scan_id 20261216-150400-123-ab12.");
  // The data keeps the exact bytes that the text rounds: 10,003,000 identical plus 250,000 similar
  // gives reclaim_bytes 10,253,000. The four duplicate files are 2 + 1 + 1 copies.
  EXPECT_EQ(ZwilActions::findData(scan),
            JSONValue::object({{"scan_id", "20261216-150400-123-ab12"},
                               {"groups", 3},
                               {"reclaim_bytes", 10'253'000},
                               {"identical_bytes", 10'003'000},
                               {"duplicate_files", 4}}));
}

TEST(FindText, CopyOrCopiesAndKindOrder) {
  struct Case {
    std::vector<DupGroup> groups;
    const char* firstLine;
  };
  // In the last case the keeper is audio and is not counted, leaving one audio and one image copy
  // of 10 bytes each. Image comes first although the audio copy stands earlier in the group.
  const Case cases[] = {
      {pairs(1),
       "Scan 20261216-150400-123-ab12: 1 group(s), 1 extra copy (other 2 KB) from 100 files.\n"},
      {pairs(2),
       "Scan 20261216-150400-123-ab12: 2 group(s), 2 extra copies (other 4 KB) from 100 files.\n"},
      // Equal totals keep the kind order image, video, audio, other.
      {{group(1, {fileEntry("/a.mp3", 10, FileEntry::Kind::audio),
                  fileEntry("/b.mp3", 10, FileEntry::Kind::audio),
                  fileEntry("/c.jpg", 10, FileEntry::Kind::image)})},
       "Scan 20261216-150400-123-ab12: 1 group(s), 2 extra copies (image 10 bytes, audio 10 bytes) "
       "from 100 files.\n"},
  };
  for (const auto& c : cases) {
    std::string text = ZwilActions::findText(scanOf(c.groups));
    // Cuts out the first line with its line feed. Without any line feed, npos + 1 wraps to 0 and
    // the empty result fails the comparison.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine);
  }
}

TEST(FindText, ThirtyGroupsListedThenACountOfTheRest) {
  // One group over the limit: 31 groups give 30 blocks and "1 more".
  std::string text = ZwilActions::findText(scanOf(pairs(31)));
  EXPECT_EQ(countOf(text, " identical — keep "), 30u);
  EXPECT_NE(text.find("#30 identical"), std::string::npos);
  EXPECT_EQ(text.find("#31 "), std::string::npos);
  // Fixes the place of the count line too: straight after the last listed group and before the
  // closing sentence.
  EXPECT_NE(text.find("    remove /d/Downloads/f30.txt (2 KB)\n…and 1 more groups (get_scan for all).\nNothing was moved."),
            std::string::npos);

  // Exactly at the limit nothing is left out, so the count line must be absent rather than say 0.
  std::string exactly30 = ZwilActions::findText(scanOf(pairs(30)));
  EXPECT_EQ(exactly30.find("more groups"), std::string::npos);
}

// At most five other copies are listed; a count follows only when some were left out.
TEST(FindText, FiveOthersListedThenACount) {
  // Shared by all cases, since f0 is the keeper each time and the reason is fixed text.
  const std::string head =
      "#1 identical — keep /d/f0\n"
      "    Kept: the others look like copies (Downloads / \"copy\" / numbered).\n";
  // Line feeds go between the lines and not after the last one, so that the result can end the
  // block or be followed by the count.
  auto removeLines = [](int count) {
    std::string lines;
    for (int i = 1; i <= count; ++i)
      lines += std::string(i > 1 ? "\n" : "") + "    remove /d/f" + std::to_string(i) + " (1 byte)";
    return lines;
  };
  const struct {
    int others;
    std::string tail;
  } cases[] = {
      {4, removeLines(4)},
      {5, removeLines(5)},
      {6, removeLines(5) + "\n    …and 1 more"},
      {7, removeLines(5) + "\n    …and 2 more"},
  };
  for (const auto& c : cases) {
    std::vector<FileEntry> files;
    // Runs to c.others inclusive, because the first file becomes the keeper: 6 others need the
    // seven files f0 to f6, of which f1 to f5 are listed and one is counted.
    for (int i = 0; i <= c.others; ++i) files.push_back(fileEntry("/d/f" + std::to_string(i), 1));
    EXPECT_EQ(ZwilActions::groupBlocks(scanOf({group(1, files)}), 30), head + c.tail)
        << c.others << " others";
  }
}

TEST(FindText, CloudWarningNamesTheFirstProviderKeeperFirst) {
  struct Case {
    std::optional<std::string> keeper, first, second;
    const char* provider;  // null: no warning
  };
  // In the first case the keeper's provider wins over that of a copy. In the second only the last
  // copy is in a cloud folder, which is still enough for a warning.
  const Case cases[] = {
      {"iCloud Drive", "Dropbox", std::nullopt, "iCloud Drive"},
      {std::nullopt, std::nullopt, "Dropbox", "Dropbox"},
      {std::nullopt, std::nullopt, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    ScanResult scan = scanOf({group(1, {fileEntry("/k", 5, FileEntry::Kind::other, c.keeper),
                                        fileEntry("/o1", 5, FileEntry::Kind::other, c.first),
                                        fileEntry("/o2", 5, FileEntry::Kind::other, c.second)})});
    std::string first = ZwilActions::groupBlocks(scan, 30);
    // The warning belongs to the heading line, so the keeper's reason and the remove lines are cut
    // off before comparing.
    first = first.substr(0, first.find('\n'));
    if (c.provider) {
      std::string p = c.provider;
      EXPECT_EQ(first, "#1 identical — keep /k  ⚠ in " + p + ": removing here removes it from " + p + " on all devices");
    } else {
      // Comparing the whole line also proves that nothing, not even the spaces before the warning
      // sign, follows the path.
      EXPECT_EQ(first, "#1 identical — keep /k");
    }
  }
}

TEST(FindText, OnlySimilarGroupsStillStateTheIdenticalFigure) {
  // The only copy is similar and has 1500 bytes, which the text rounds up to 2 KB. No identical
  // bytes remain, and that figure must still be printed, as "Zero KB".
  ScanResult scan = scanOf({group(1,
                                  {fileEntry("/p/a.jpg", 4000, FileEntry::Kind::image),
                                   fileEntry("/p/b.jpg", 1500, FileEntry::Kind::image)},
                                  DupGroup::Kind::similar)});
  std::string text = ZwilActions::findText(scan);
  EXPECT_NE(text.find("\nIdentical copies: Zero KB can be freed — selected by default. Similar photos: 1 group(s), 2 KB — "
                      "NOT selected unless the user agrees.\n#1 similar photos"),
            std::string::npos);
  // The member must be present with the value 0; it is not dropped for a scan without identical
  // copies.
  EXPECT_EQ(*ZwilActions::findData(scan).member("identical_bytes"), JSONValue(0));
}

TEST(FindText, SkippedNoteInOrderAndBeforeTheClosingSentence) {
  WalkStats stats;
  // These stats later replace those of whole scans, so this 12 is the count that "No duplicates
  // found in 12 file(s)" prints.
  stats.files = 12;
  stats.skippedProjects = 2;
  // Six roots for a list that names five: the expected note stops at /m5 and gives no count of the
  // rest.
  stats.missingRoots = {"/m1", "/m2", "/m3", "/m4", "/m5", "/m6"};
  stats.unreadableFolders = {{"/u1"}, {"/u2"}};
  stats.skippedUnreadable = 9;  // the folder list counts, not this
  stats.skippedCloudOnly = 3;
  stats.skippedExcluded = 1;
  stats.skippedSymlinks = 7;  // never mentioned
  // The note brings its own leading line feed, joins its parts with "; " and ends with a full
  // stop, so callers can append it as it is.
  const std::string note =
      "\nNote: 2 code project folder(s) skipped on purpose (duplicates there are intentional; "
      "include_projects to "
      "scan them); Skipped — folder not found: /m1, /m2, /m3, /m4, /m5; 2 folder(s) could not be "
      "read — give "
      "ZwilBrumo access through the folders' permissions: /u1, /u2; 3 iCloud file(s) not "
      "downloaded — skipped; 1 "
      "excluded folder(s) skipped.";
  EXPECT_EQ(ZwilActions::skippedNote(stats), note);
  // With nothing skipped the note is empty, without even the line feed, so appending it leaves a
  // text unchanged.
  EXPECT_EQ(ZwilActions::skippedNote(WalkStats{}), "");

  // A folder's own name is never reworded.
  WalkStats named;
  // An entry given without a reason counts as one the permissions kept out.
  named.unreadableFolders = {{"/home/ana/my Mac backup"}};
  EXPECT_EQ(ZwilActions::skippedNote(named),
            "\nNote: 1 folder(s) could not be read — give ZwilBrumo access through the folders' "
            "permissions: /home/ana/my Mac backup.");

  // Only folders the permissions kept out ask for access; every other reason has a part of its
  // own, in a fixed order, each path whole with its line break made visible.
  WalkStats reasons;
  // Listed in another order than the note uses, so the test shows that the parts follow the reason
  // and not the input. The two undecodable names stand apart here, yet share one part and keep
  // their order within it.
  reasons.unreadableFolders = {
      {"/home/ana/Downloads/line\nbreak", UncheckedFolder::Reason::removed},
      {"/home/ana/bad\uFFFD", UncheckedFolder::Reason::undecodable},
      {"/home/ana/many", UncheckedFolder::Reason::tooManyOpen},
      {"/home/ana/shut"},
      {"/home/ana/deep", UncheckedFolder::Reason::tooLong},
      {"/home/ana/copy\uFFFD.jpg", UncheckedFolder::Reason::undecodable}};
  // The line break in the last path appears as a backslash and an n, which keeps the whole note on
  // one line.
  EXPECT_EQ(ZwilActions::skippedNote(reasons),
            "\nNote: 1 folder(s) could not be read — give ZwilBrumo access through the folders' "
            "permissions: /home/ana/shut; 2 folder(s) or file(s) have names that aren't valid "
            "UTF-8, so they weren't checked: /home/ana/bad\uFFFD, /home/ana/copy\uFFFD.jpg; 1 "
            "folder(s) have paths longer than the system allows, so they weren't checked: "
            "/home/ana/deep; 1 folder(s) couldn't be opened while too many files were open at "
            "once, so they weren't checked: /home/ana/many; 1 folder(s) were removed during the "
            "scan, so they weren't checked: /home/ana/Downloads/line\\nbreak.");

  WalkStats one;
  one.skippedExcluded = 4;
  EXPECT_EQ(ZwilActions::skippedNote(one), "\nNote: 4 excluded folder(s) skipped.");

  ScanResult empty = scanOf({}, 12);
  // Replaces all the stats, including the file count that scanOf set, so both must say 12.
  empty.stats = stats;
  EXPECT_EQ(ZwilActions::findText(empty), "No duplicates found in 12 file(s)." + note);
  // A scan without groups has just these two members; the byte and file counts are left out, not
  // set to 0.
  EXPECT_EQ(ZwilActions::findData(empty), JSONValue::object({{"scan_id", "20261216-150400-123-ab12"}, {"groups", 0}}));

  ScanResult some = scanOf(pairs(1), 12);
  some.stats = stats;
  std::string text = ZwilActions::findText(some);
  // The note follows the last remove line directly and the closing sentence starts on a new line,
  // with no blank line between them.
  EXPECT_NE(text.find("(2 KB)" + note + "\nNothing was moved. Ask the user"), std::string::npos);
}

TEST_F(UtcZone, ScanListingListsEveryGroup) {
  // Forty groups are more than the 30 that findText lists, and here all of them must appear.
  ScanResult scan = scanOf(pairs(40));
  std::string text = ZwilActions::scanListing(scan);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "Scan 20261216-150400-123-ab12 (12/16/2026, 3:04 PM): 40 group(s), 80 KB can be freed.\n");
  EXPECT_EQ(countOf(text, " identical — keep "), 40u);
  EXPECT_EQ(text.find("more groups"), std::string::npos);

  ScanResult empty = scanOf({});
  empty.stats.skippedExcluded = 1;
  // The blank line before the note comes from two line feeds: one ends the heading, the other
  // begins the note.
  EXPECT_EQ(
      ZwilActions::scanListing(empty),
      "Scan 20261216-150400-123-ab12 (12/16/2026, 3:04 PM): 0 group(s), Zero KB can be freed.\n"
      "\nNote: 1 excluded folder(s) skipped.");
}

TEST_F(UtcZone, CleanupLinesNewestFirstAtMostThirty) {
  EXPECT_EQ(ZwilActions::cleanupsText({}), "No cleanups yet.");

  std::vector<ZwilStore::JournalEntry> journals;
  // Makes 31 journals, one more than the text lists, already in order from newest to oldest. Each
  // is a day (86,400,000 ms) older than the one before, so cleanup-3 falls on Dec 13.
  for (int i = 0; i < 31; ++i) {
    CleanupJournal j;
    j.id = "cleanup-" + std::to_string(i);
    j.created = dateFromMillis(1797433440000.0 - i * 86400000.0);
    // Both sizes together give the 4 KB on every line. The line counts all moves, also those
    // already undone: cleanup-2 still reads 2 files.
    j.moves = {{"/a", "/t/a", 1500, {}, {}}, {"/b", "/t/b", 2500, {}, {}}};
    j.undone = i == 1;
    j.moves[0].done = i == 2;  // an undo brought one file back and could not bring the other
    // Set for one partly undone and one fully undone cleanup, to show that this remark is added
    // after either state and does not replace it.
    j.endedEarly = i == 2 || i == 3;
    j.undone = j.undone || i == 3;
    journals.emplace_back("/store/undo/" + j.id + ".json", j);
  }
  std::string text = ZwilActions::cleanupsText(journals);
  // Thirty lines with line feeds only between them make 29.
  EXPECT_EQ(countOf(text, "\n"), 29u);
  EXPECT_EQ(text.substr(0, text.find("\n- cleanup-4")),
            "- cleanup-0: Dec 16, 2026 at 3:04 PM · 2 file(s) · 4 KB\n"
            "- cleanup-1: Dec 15, 2026 at 3:04 PM · 2 file(s) · 4 KB · undone\n"
            "- cleanup-2: Dec 14, 2026 at 3:04 PM · 2 file(s) · 4 KB · partly undone (1 left) · "
            "journal ends early — any files it does not list are still in the Trash\n"
            "- cleanup-3: Dec 13, 2026 at 3:04 PM · 2 file(s) · 4 KB · undone · journal ends early "
            "— any files it does not list are still in the Trash");
  EXPECT_NE(text.find("cleanup-29"), std::string::npos);
  // Numbering starts at 0, so the thirty newest end with cleanup-29 and the oldest is left out.
  EXPECT_EQ(text.find("cleanup-30"), std::string::npos);
  EXPECT_EQ(text.back(), 'B');

  // A damaged journal is named after the others, also when it is the only one.
  const std::vector<std::filesystem::path> damaged = {"/store/undo/c-9.json"};
  const std::string named =
      "- /store/undo/c-9.json: damaged journal — cannot be undone; its files can be restored from "
      "the Trash";
  EXPECT_EQ(ZwilActions::cleanupsText({}, damaged), named);
  EXPECT_EQ(ZwilActions::cleanupsText({journals[0]}, damaged),
            "- cleanup-0: Dec 16, 2026 at 3:04 PM · 2 file(s) · 4 KB\n" + named);
}

TEST(TrashText, MovedSkippedAndLeftAlone) {
  EXPECT_EQ(ZwilActions::trashText(3, 6000, {}, "c-1", 0),
            "Moved 3 file(s) to the Trash (6 KB, freed once the Trash is emptied). Cleanup id "
            "c-1 — undo restores them.");
  EXPECT_EQ(ZwilActions::trashText(0, 0, {}, std::nullopt, 0), "Nothing was moved.");
  // The two numbers are independent: "Skipped 2" counts the messages in the list, while the
  // similar groups left alone come from the last argument.
  EXPECT_EQ(ZwilActions::trashText(0, 0, {"group 2: the file to keep changed or is gone — skipped whole group", "/x: changed or gone since the scan"},
                                   std::nullopt, 2),
            "Nothing was moved.\nSkipped 2:\n"
            "- group 2: the file to keep changed or is gone — skipped whole group\n"
            "- /x: changed or gone since the scan\n"
            "2 similar-photo group(s) were left alone (not approved).");
  // Without a cleanup the id is present as null, not missing. `skipped` is the number of messages,
  // not the messages themselves.
  EXPECT_EQ(ZwilActions::trashData(0, 0, {"a", "b"}, std::nullopt),
            JSONValue::object({{"moved", 0}, {"bytes", 0}, {"skipped", 2}, {"cleanup_id", nullptr}}));
  EXPECT_EQ(ZwilActions::trashData(2, 10, {}, "c-1"),
            JSONValue::object({{"moved", 2}, {"bytes", 10}, {"skipped", 0}, {"cleanup_id", "c-1"}}));
}

TEST(TrashText, TwentyFiveSkippedShowTwenty) {
  std::vector<std::string> skipped;
  for (int i = 1; i <= 25; ++i) skipped.push_back("/f" + std::to_string(i) + ": changed or gone since the scan");
  std::string text = ZwilActions::trashText(1, 5, skipped, "c-9", 0);
  // The heading gives the full 25 even though only 20 lines follow.
  EXPECT_NE(text.find("undo restores them.\nSkipped 25:\n- /f1: changed"), std::string::npos);
  // The heading ends in a line feed, so the first item matches this pattern like the others.
  EXPECT_EQ(countOf(text, "\n- "), 20u);
  EXPECT_NE(text.find("- /f20: "), std::string::npos);
  EXPECT_EQ(text.find("/f21"), std::string::npos);
  EXPECT_EQ(text.back(), 'n');  // no line feed at the end
  // The limit of 20 applies to the text only; the data still reports 25.
  EXPECT_EQ(*ZwilActions::trashData(1, 5, skipped, "c-9").member("skipped"), JSONValue(25));
}

TEST(UndoText, RestoredAndProblems) {
  EXPECT_EQ(ZwilActions::undoText({}), "Restored 0 file(s).");
  EXPECT_EQ(ZwilActions::undoText(
                {.restored = 2, .problems = {"/a: a file already exists there — left in Trash"}}),
            "Restored 2 file(s).\nCould not restore 1:\n- /a: a file already exists there — "
            "left in Trash");
  std::vector<std::string> problems;
  for (int i = 1; i <= 30; ++i) problems.push_back("/p" + std::to_string(i) + ": no longer in the Trash (emptied?)");
  std::string text = ZwilActions::undoText({.problems = problems});
  // The first 42 characters are exactly the two heading lines, 20 and 22 with their line feeds.
  EXPECT_EQ(text.substr(0, 42), "Restored 0 file(s).\nCould not restore 30:\n");
  EXPECT_EQ(countOf(text, "\n- "), 20u);
  EXPECT_EQ(text.find("/p21"), std::string::npos);
}

// Files an earlier undo brought back without recording it are counted apart from those restored
// now, and an undo that cannot be recorded says so and what to do.
TEST(UndoText, AlreadyInPlaceAndNotRecorded) {
  EXPECT_EQ(ZwilActions::undoText({.alreadyBack = 3}),
            "Restored 0 file(s). 3 file(s) were already in place.");
  // Sets everything at once to fix the order: restored, already in place, problems, then the
  // failed record with its cause and the advice to undo again.
  EXPECT_EQ(ZwilActions::undoText(
                {.restored = 2,
                 .problems = {"/a: no longer in the Trash (emptied?)"},
                 .alreadyBack = 1,
                 .unrecorded = "Could not write /d/undo/c.json: No space left on device"}),
            "Restored 2 file(s). 1 file(s) were already in place.\nCould not restore 1:\n"
            "- /a: no longer in the Trash (emptied?)\nThe undo could not be recorded: Could not "
            "write /d/undo/c.json: No space left on device. Undo again to finish it.");
  // A journal that ends early: the undo is not the whole cleanup, and the user reads what to do.
  EXPECT_EQ(ZwilActions::undoText({.restored = 2, .endedEarly = true}),
            "Restored 2 file(s).\nThe cleanup's journal ends early: any files it does not list "
            "are still in the Trash; restore them from there.");
}
