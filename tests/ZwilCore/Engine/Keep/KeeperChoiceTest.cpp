/*
 * Runs the choice of which identical file to keep, and the reason given for it, against tables of
 * expected results, then checks the ids given to scans. Small helpers build file entries at chosen
 * ages and assemble the expected sentence from its phrases. The first test pins the phrases
 * themselves, so the later tables can reuse them as known text. The id test sets a time zone for
 * each row, because the ids carry local time.
 */
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilCore/Engine/Keep/KeeperChoice.h"
#include "ZwilCore/Engine/ScanID.h"
#include "support/FileEntries.h"
#include "support/ScopedZone.h"

using namespace zwil;
namespace DF = zwil::DuplicateFinder;

namespace {

constexpr double kDay = 86400000.0;

// Ages are offsets in days from one fixed instant, so a larger number means a younger file. Left
// at 0, entries tie on age and the choice falls to the path: 3 * 365 is three years younger than
// the default.
FileEntry file(std::string path, double createdDays = 0) {
  FileEntry e = testing_support::fileEntry(std::move(path), 10);
  e.created = dateFromMillis(1.6e12 + createdDays * kDay);
  return e;
}

// The expected wording is written out here rather than taken from Keeper, so a changed phrase
// there fails a test.
const std::string kKeep = "Kept: in a folder you chose to keep.";
const std::string kCopies = "the others look like copies (Downloads / \"copy\" / numbered)";
const std::string kOldest = "oldest \xE2\x80\x94 likely the original";
const std::string kShortest = "identical content; kept the one with the shortest path";

// Joins phrases with a comma and closes with a full stop, so the two phrases "a" and "b" give
// "Kept: a, b." and a single phrase gets no comma.
std::string kept(std::vector<std::string> phrases) {
  std::string out = "Kept: ";
  for (std::size_t i = 0; i < phrases.size(); ++i) out += (i ? ", " : "") + phrases[i];
  return out + ".";
}

}  // namespace

// The lengths catch a stray or lost character: the copies phrase is 59 bytes with its quotation
// marks counted. Checking entries 4 and 9 of the marker list fixes their positions as well as
// their text.
TEST(KeeperChoice, PhrasesAreExact) {
  EXPECT_EQ(Keeper::kCopiesPhrase, kCopies);
  EXPECT_EQ(Keeper::kCopiesPhrase.size(), 59u);
  EXPECT_EQ(Keeper::kOldestPhrase, kOldest);
  EXPECT_EQ(Keeper::kShortestPathPhrase, kShortest);
  EXPECT_EQ(kept({std::string(Keeper::kKeepFolderPhrase)}), kKeep);
  EXPECT_EQ(Keeper::throwaway.size(), 10u);
  EXPECT_EQ(Keeper::throwaway[4], " copy");
  EXPECT_EQ(Keeper::throwaway[9], " 3.");
}

// The rows fix an order of precedence: a keep folder first, then fewer copy markers, then the
// older file, then the shorter path, then the smaller path. The reason is built separately from
// that order. The copies phrase needs an unmarked keeper and a marked rival, the oldest phrase
// needs a younger rival and none older, and the shortest-path phrase stands in when no other
// phrase applies, even for a single file.
TEST(KeeperChoice, ExactKeeperAndReasons) {
  struct Case {
    const char* name;
    std::vector<FileEntry> files;
    std::vector<std::string> keepFolders;
    std::string keeper;
    std::string reason;
  };
  const std::string nfdE = "e\xCC\x81";  // e + combining acute: one character, three bytes
  // Man, woman and girl joined by zero-width joiners: one character, eighteen bytes.
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  // In the accent row the kept path has 8 characters in 14 bytes against 9 plain ones, so a byte
  // count would pick the other file. In the composed-text row, e with a separate accent would sort
  // before f, but the composed letter sorts after it, so /a/f is kept.
  const Case cases[] = {
      {"Downloads copy three years younger",
       {file("/Users/a/Documents/report.pdf", 0), file("/Users/a/Downloads/report.pdf", 3 * 365)},
       {},
       "/Users/a/Documents/report.pdf",
       kept({kCopies, kOldest})},
      {"keep folder wins over markers and age",
       {file("/Users/a/Documents/report.pdf", 0), file("/Users/a/Downloads/report.pdf", 3 * 365)},
       {"/Users/a/Downloads"},
       "/Users/a/Downloads/report.pdf",
       kKeep},
      {"keep folder, copies and oldest together",
       {file("/k/report (1).pdf", 0), file("/keep/report.pdf", 0), file("/k/report.pdf", 5)},
       {"/keep"},
       "/keep/report.pdf",
       kept({std::string(Keeper::kKeepFolderPhrase), kCopies, kOldest})},
      {"keep folder and oldest, no markers",
       {file("/a/x", 1), file("/keep/much/longer/x", 0)},
       {"/keep"},
       "/keep/much/longer/x",
       kept({std::string(Keeper::kKeepFolderPhrase), kOldest})},
      {"keep folder and copies, same age",
       {file("/a/x copy"), file("/keep/x")},
       {"/keep"},
       "/keep/x",
       kept({std::string(Keeper::kKeepFolderPhrase), kCopies})},
      {"shorter path",
       {file("/a/bb/x.jpg"), file("/a/b/x.jpg")},
       {},
       "/a/b/x.jpg",
       kept({kShortest})},
      {"equal length: smaller path, same phrase",
       {file("/a/c/x.jpg"), file("/a/b/x.jpg")},
       {},
       "/a/b/x.jpg",
       kept({kShortest})},
      {"same age, one marked: copies only",
       {file("/a/photo (2).jpg"), file("/a/a/a/a/photo.jpg")},
       {},
       "/a/a/a/a/photo.jpg",
       kept({kCopies})},
      {"all created together: no oldest phrase",
       {file("/x/aaa"), file("/x/aa"), file("/x/aaaa")},
       {},
       "/x/aa",
       kept({kShortest})},
      {"older beats shorter",
       {file("/b.txt", 1), file("/a/very/long/path.txt", 0)},
       {},
       "/a/very/long/path.txt",
       kept({kOldest})},
      {"oldest only when nothing older and something younger",
       {file("/x/a", 0), file("/x/b", 0), file("/x/c", 2)},
       {},
       "/x/a",
       kept({kOldest})},
      {"fewer markers beats age; a marked keeper gets no copies phrase",
       {file("/d/Downloads/a copy.txt", 0), file("/d/Downloads/a.txt", 9)},
       {},
       "/d/Downloads/a.txt",
       kept({kShortest})},
      {"a marker found three times counts once",
       {file("/y/b (1)(2).txt"), file("/x/longer a (1) (1) (1).txt")},
       {},
       "/x/longer a (1) (1) (1).txt",
       kept({kShortest})},
      {"lower-case downloads is no marker",
       {file("/Users/a/Documents/x"), file("/Users/a/downloads/x")},
       {},
       "/Users/a/Documents/x",
       kept({kShortest})},
      {"length counts characters, not bytes",
       {file("/p/abcd/x"), file("/p/" + nfdE + nfdE + nfdE + "/x")},
       {},
       "/p/" + nfdE + nfdE + nfdE + "/x",
       kept({kShortest})},
      {"an emoji family is one character",
       {file("/p/ab/x"), file("/p/" + family + "/x")},
       {},
       "/p/" + family + "/x",
       kept({kShortest})},
      {"order compares composed text",
       {file("/a/" + nfdE), file("/a/f")},
       {},
       "/a/f",
       kept({kShortest})},
      {"a composed keep folder covers a decomposed path",
       {file("/a/x"), file("/Caf" + nfdE + "/x")},
       {"/Caf\xC3\xA9"},
       "/Caf" + nfdE + "/x",
       kKeep},
      {"single file", {file("/only")}, {}, "/only", kept({kShortest})},
  };
  for (const auto& c : cases) {
    // The keeper must not depend on the order of the list.
    std::vector<std::size_t> order(c.files.size());
    // Starting from ascending indices lets next_permutation visit all the orders before it returns
    // false; three files give six runs.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      std::vector<const FileEntry*> files;
      for (auto i : order) files.push_back(&c.files[i]);
      // The returned index refers to the list passed in, which is shuffled here, so it must be
      // looked up in files and not in c.files.
      const auto [best, reason] = Keeper::exactKeeperAt(files, c.keepFolders);
      EXPECT_EQ(files[best]->path, c.keeper) << c.name;
      EXPECT_EQ(reason, c.reason) << c.name;
    } while (std::next_permutation(order.begin(), order.end()));
  }
  // An empty list has no keeper to return, so it is refused with an exception instead of an index.
  EXPECT_THROW(Keeper::exactKeeperAt({}, {}), std::invalid_argument);
}

// The folder must match up to a path separator: Pictures does not cover Pictures2, nor the entry
// that is the folder itself. Letter case counts, while composed and decomposed accents match in
// both directions, whichever side holds which form.
TEST(KeeperChoice, KeepFolderTest) {
  struct Case {
    const char* path;
    std::vector<std::string> folders;
    bool in;
  };
  const Case cases[] = {
      {"/Users/a/Pictures/x.jpg", {"/Users/a/Pictures"}, true},
      {"/Users/a/Pictures2/x.jpg", {"/Users/a/Pictures"}, false},
      {"/Users/a/Pictures", {"/Users/a/Pictures"}, false},
      {"/Users/a/Pictures/deep/er/x.jpg", {"/other", "/Users/a/Pictures"}, true},
      {"/users/a/pictures/x.jpg", {"/Users/a/Pictures"}, false},
      {"/Users/a/Pictures/x.jpg", {}, false},
      {"/Caf\xC3\xA9/x", {"/Cafe\xCC\x81"}, true},
      {"/Cafe\xCC\x81/x", {"/Caf\xC3\xA9"}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Keeper::inKeepFolder(file(c.path), c.folders), c.in) << c.path;
}

// The count is of different markers present, not of their occurrences, so (1) written three times
// is one. A last component named tmp does not count, while a tmp folder with something below it
// does. The final path holds all ten markers at once, matching the list size pinned above.
TEST(KeeperChoice, MarkerCounts) {
  struct Case {
    const char* path;
    int markers;
  };
  const Case cases[] = {
      {"/x/report copy.pdf", 1},
      {"/x/photo (2).jpg", 1},
      {"/x/IMG 3.jpg", 1},
      {"/x/notes 2.0.txt", 1},
      {"/Users/a/Downloads/report copy.pdf", 2},
      {"/x/a (1) (1) (1).txt", 1},
      {"/tmp/Caches/x", 2},
      {"/x/tmp", 0},
      {"/x/Copy of y", 0},
      {"/Downloads/tmp/.Trash/Caches/a copy (1)(2)(3) 2. 3.", 10},
  };
  for (const auto& c : cases) EXPECT_EQ(Keeper::markerCount(c.path), c.markers) << c.path;
}

// The prefix is local date, time and milliseconds, with the fraction of a millisecond dropped:
// 123.9 gives 123. The zone string ICT-7 means seven hours east of UTC, turning 15:04 into 22:04.
// Before 1970 the seconds must round down: -1500 ms is second -2 plus 500 ms, hence 23:59:58-500.
TEST(ScanID, FormatLocalTimeAndRandomTail) {
  struct Case {
    const char* tz;
    double millis;
    const char* prefix;
  };
  const Case cases[] = {
      {"UTC0", 1781622245123.9, "20260616-150405-123-"},
      {"ICT-7", 1781622245123.0, "20260616-220405-123-"},
      {"UTC0", -1500.0, "19691231-235958-500-"},
      {"UTC0", 1781622245000.0, "20260616-150405-000-"},
  };
  const std::regex shape("\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{4}");
  for (const auto& c : cases) {
    testing_support::ScopedZone zone(c.tz);
    std::string id = DF::newID(dateFromMillis(c.millis));
    // Twenty characters are the 8, 6 and 3 digits with a dash after each; the four random hex
    // digits that follow bring an id to 24.
    EXPECT_EQ(id.substr(0, 20), c.prefix) << c.tz << " " << c.millis;
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
  }

  std::string a = DF::newID(), b = DF::newID();
  EXPECT_EQ(a.size(), 24u);
  EXPECT_TRUE(std::regex_match(a, shape)) << a;
  // Ids of one millisecond share their first 19 characters and differ only by chance after.
  Date at = now();
  std::vector<std::string> same;
  for (int i = 0; i < 50; ++i) same.push_back(DF::newID(at));
  for (const auto& id : same) EXPECT_EQ(id.substr(0, 19), same[0].substr(0, 19));
  std::sort(same.begin(), same.end());
  // Sorting first puts equal ids side by side, which unique needs to drop repeats. Four hex digits
  // allow 65536 tails, so two of the fifty may collide by chance; asking for more than 40 distinct
  // ids tolerates that and still catches a constant tail.
  EXPECT_GT(std::unique(same.begin(), same.end()) - same.begin(), 40);
}
