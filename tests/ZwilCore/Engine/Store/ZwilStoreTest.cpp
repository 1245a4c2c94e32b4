/*
 * Exercises the store that keeps scans and cleanup journals as JSON files in two folders under one
 * base, against real files in a temporary home. Most tests save or record through the store, or
 * plant files beside its own, then check what it loads, lists, prunes or refuses. Files are
 * planted and their times set because the store's choices rest on them: the date inside a record
 * picks the latest scan and orders journals, while the file's modification time decides what
 * pruning removes. Tests that need a write to fail run the save as an unprivileged user or in a
 * child process, which reports back as text, empty when all went as expected.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <atomic>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CodecChecks.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

using namespace zwil;
namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::handOver;
using testing_support::readFile;
using testing_support::runAsUnprivileged;
using testing_support::modeOf;
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

// Builds the smallest useful scan, one group of two equal files. The id also becomes the file name
// when it is saved, and createdMillis is what "latest" compares. The non-ASCII paths let a round
// trip show that such text survives.
ScanResult scan(std::string id, double createdMillis) {
  ScanResult r;
  r.id = std::move(id);
  r.created = dateFromMillis(createdMillis);
  r.roots = {"/home/u/Ảnh"};
  FileEntry a;
  a.path = "/home/u/Ảnh/a.jpg";
  a.size = 5;
  FileEntry b = a;
  b.path = "/home/u/Ảnh/b.jpg";
  r.groups.push_back(DupGroup{1, DupGroup::Kind::exact, a, {b}, "Kept: x."});
  r.stats.files = 2;
  return r;
}

// Builds a journal with two moves of 3 and 4 bytes, so totalBytes() is 7. The first move leaves
// its last two fields empty and the second fills them, so a round trip covers both forms.
CleanupJournal journal(std::string id, double createdMillis, bool undone = false) {
  CleanupJournal j;
  j.id = std::move(id);
  j.created = dateFromMillis(createdMillis);
  j.moves = {{"/w/a", "/t/files/a", 3, {}, {}}, {"/w/b", "/t/files/b", 4, -5, 77}};
  j.undone = undone;
  return j;
}

// Sets a file's modification time to `seconds` after 1970 without following links.
void setModified(const fs::path& p, time_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // A failed assertion here leaves only this helper; the calling test records the failure and goes
  // on.
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// Hidden entries are included, so a temporary file left by a save makes the comparisons with this
// set fail.
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename());
  return out;
}

// The order in which the file system lists a folder, as the store sees it.
std::vector<std::string> listing(const fs::path& folder) {
  // Read with readdir and left unsorted, since the tests on equal dates depend on the raw order.
  std::vector<std::string> out;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(dir);
  return out;
}

}  // namespace

TEST(ZwilStoreBase, FromEnvironment) {
  struct Case {
    const char* name;
    const char* zwilHome;   // nullptr: unset
    const char* dataHome;   // nullptr: unset
    std::string expected;   // relative to the fake home's root, or absolute when it begins "/"
  };
  // Relative values of ZWILBRUMO_HOME are resolved against the working folder, so those rows build
  // their expected path from it. A relative XDG_DATA_HOME is ignored instead.
  const std::string cwd = fs::current_path();
  const Case cases[] = {
      {"ZWILBRUMO_HOME wins", "/srv/zwil data", "/x", "/srv/zwil data"},
      {"empty ZWILBRUMO_HOME is unset", "", nullptr, "home/.local/share/app.velmora.zwilbrumo"},
      {"unset", nullptr, nullptr, "home/.local/share/app.velmora.zwilbrumo"},
      {"XDG_DATA_HOME", nullptr, "/data/xdg", "/data/xdg/app.velmora.zwilbrumo"},
      {"relative XDG_DATA_HOME ignored", nullptr, "rel/xdg",
       "home/.local/share/app.velmora.zwilbrumo"},
      {"relative ZWILBRUMO_HOME from the working folder", "rel/zwil", nullptr, cwd + "/rel/zwil"},
      {"no tilde expansion", "~/zwil", nullptr, cwd + "/~/zwil"},
  };
  for (const auto& c : cases) {
    TempHome home;
    // Set after TempHome, because under TempHome alone defaultBase() already gives the data folder
    // below its root, as the next test uses. Each case has to replace that setting, and nullptr
    // has to remove it.
    testing_support::ScopedEnv zwilHome("ZWILBRUMO_HOME", c.zwilHome);
    testing_support::ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    fs::path expected = c.expected.front() == '/' ? fs::path(c.expected) : home.root() / c.expected;
    EXPECT_EQ(ZwilStore::defaultBase(), expected) << c.name;
    EXPECT_FALSE(fs::exists(expected)) << c.name << ": nothing is created";
  }
}

// One scan is saved, read back by id and as the latest, then changed and saved again under the
// same id.
TEST(ZwilStoreScans, SaveWritesCompactFileInPrivateFoldersAndLoadsIt) {
  TempHome home;
  ZwilStore store(ZwilStore::defaultBase());
  ScanResult r = scan("20261216-150405-123-ab12", 1781622245123.5);
  store.save(r);

  fs::path file = home.root() / "data/scans/20261216-150405-123-ab12.json";
  std::string text = readFile(file);
  // Parsing and dumping also sorts the keys of each object, so equality fixes the key order as
  // well as the absence of spaces.
  EXPECT_EQ(text, json::parse(text).dump());  // compact
  EXPECT_NE(text.find("Ảnh"), std::string::npos);  // non-ASCII written as it is
  // The half millisecond has to survive, so the date cannot be cut to whole milliseconds on the
  // way.
  EXPECT_EQ(json::parse(text)["created"], 1781622245123.5);
  EXPECT_EQ(modeOf(home.root() / "data"), 0700u);
  EXPECT_EQ(modeOf(home.root() / "data/scans"), 0700u);
  EXPECT_EQ(store.load(r.id), r);
  EXPECT_EQ(store.load("latest"), r);

  r.roots.push_back("/second");
  store.save(r);  // replaces the file whole
  EXPECT_EQ(store.load(r.id), r);
  // Still one entry after two saves: the second took the place of the first and left nothing
  // beside it.
  EXPECT_EQ(names(store.scansFolder()).size(), 1u);
}

// Pruning counts every entry in the scans folder, not just scans, and removes the one with the
// oldest modification time once a save brings the total above 20.
TEST(ZwilStoreScans, PruneKeepsTheTwentyNewestEntriesWhateverTheirName) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  fs::path scans = store.scansFolder();
  // 20 entries: 17 scans, a hidden file, a text file and an empty folder, all older than now.
  for (int i = 0; i < 17; ++i) {
    std::string id = "old-" + std::to_string(i);
    store.save(scan(id, 1000.0 * i));
    // Times run from 1'000'000 for old-0 in steps of 10 seconds, all later than the 100, 200 and
    // 300 given to the three other entries below, so those go first and in that order.
    setModified(scans / (id + ".json"), 1'000'000 + i * 10);
  }
  writeFile(scans / ".hidden", "x");
  setModified(scans / ".hidden", 100);  // the oldest
  writeFile(scans / "notes.txt", "y");
  setModified(scans / "notes.txt", 200);
  fs::create_directory(scans / "empty");
  setModified(scans / "empty", 300);
  ASSERT_EQ(names(scans).size(), 20u);

  // This makes 21 entries, so exactly one has to go: .hidden, with time 100. The next two saves
  // remove notes.txt and then the empty folder in the same way.
  store.save(scan("new-1", 1e12));
  auto left = names(scans);
  EXPECT_EQ(left.size(), 20u);
  EXPECT_FALSE(left.count(".hidden"));
  EXPECT_TRUE(left.count("new-1.json"));

  store.save(scan("new-2", 1e12));
  left = names(scans);
  EXPECT_EQ(left.size(), 20u);
  EXPECT_FALSE(left.count("notes.txt"));

  store.save(scan("new-3", 1e12));
  EXPECT_FALSE(names(scans).count("empty"));

  // The oldest scan files go next, in order of modification time (not of name or `created`).
  store.save(scan("new-4", 1e12));
  // By now 17 old scans and three new ones are left, so new-4 pushes out old-0 and new-5 pushes
  // out old-1, which leaves 15 old and five new.
  store.save(scan("new-5", 1e12));
  left = names(scans);
  EXPECT_FALSE(left.count("old-0.json"));
  EXPECT_FALSE(left.count("old-1.json"));
  EXPECT_TRUE(left.count("old-2.json"));
  EXPECT_EQ(left.size(), 20u);

  // The scan just saved stays even when every other file claims a later date.
  for (const auto& name : names(scans)) setModified(scans / name, 4'102'444'800);  // 2100
  // Its real modification time is earlier than 2100, which makes it the oldest of 21 entries.
  // Going by time alone would delete the scan that was just saved.
  store.save(scan("now", 1e12));
  left = names(scans);
  EXPECT_TRUE(left.count("now.json"));
  EXPECT_EQ(left.size(), 20u);

  // A folder with content is never emptied by pruning.
  writeFile(scans / "keepme/inside.txt", "z");
  // Time 1 makes this folder the first candidate, so it survives because of its content and not
  // because of its age.
  setModified(scans / "keepme", 1);
  store.save(scan("new-6", 1e12));
  EXPECT_TRUE(fs::exists(scans / "keepme/inside.txt"));
}

// The planted files are each built to win if one rule were dropped: that the whole record must
// decode, that dates must be numbers, and that the decoded date is the one compared.
TEST(ZwilStoreScans, LatestIsTheGreatestCreatedAmongDecodableFiles) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  EXPECT_FALSE(store.load("latest").has_value());  // no folder yet

  store.save(scan("b", 3000));
  store.save(scan("a", 1000));  // written last, smaller created
  writeFile(store.scansFolder() / "broken.json", "{\"id\":");
  writeFile(store.scansFolder() / ".hidden.json", codec::dump(codec::encode(scan("hidden", 2000))));
  json noReason = codec::encode(scan("noreason", 9000));
  // One missing key in one group makes the whole scan undecodable, so its date of 9000 must not
  // count.
  noReason["groups"][0].erase("reason");
  writeFile(store.scansFolder() / "noreason.json", noReason.dump());
  // Of the files that decode, b has 3000, hidden 2000 and a 1000. That a was saved last makes no
  // difference.
  ASSERT_EQ(store.load("latest")->id, "b");

  // Every entry is read, whatever its name.
  writeFile(store.scansFolder() / "notes.txt", codec::dump(codec::encode(scan("in-notes", 4000))));
  EXPECT_EQ(store.load("latest")->id, "in-notes");

  // Dates that are no dates make the file undecodable, however great.
  for (auto [name, created] :
       {std::pair{"text-date", json("99999")}, {"null-date", json(nullptr)}}) {
    json j = codec::encode(scan(name, 1));
    j["created"] = created;
    writeFile(store.scansFolder() / (std::string(name) + ".json"), j.dump());
  }
  writeFile(store.scansFolder() / "array.json", "[{\"created\":99999}]");
  // Opening a pipe for reading normally blocks until a writer appears, so a store that opened it
  // like a plain file would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo((store.scansFolder() / "fifo.json").c_str(), 0600), 0);  // never waited on
  EXPECT_FALSE(store.load("fifo").has_value());
  EXPECT_EQ(store.load("latest")->id, "in-notes");

  // A file whose first "created" differs from the one that counts (a key given twice) is judged
  // by the date it decodes to.
  std::string twice = codec::scanRecord(scan("twice", 1));
  // Goes in right after the opening brace, so the text holds 999999 first and the scan's own 1
  // later. If the first one counted, this file would beat in-notes with its 4000.
  twice.insert(1, "\"created\":999999,");
  writeFile(store.scansFolder() / "twice.json", twice);
  EXPECT_EQ(store.load("latest")->id, "in-notes");

  // Another writer may put "created" last, after a long list of groups.
  ScanResult big = scan("created-last", 5000);
  // The copies put well over 200'000 bytes ahead of the date, so it cannot be found by looking at
  // the start of the file alone.
  for (int i = 0; i < 1500; ++i) big.groups.push_back(big.groups.front());
  json j = codec::encode(big);
  j.erase("created");
  std::string text = j.dump();
  // Inserted just before the closing brace, which makes it the last key. Its 5000 beats the 4000
  // of in-notes, so the scan must be found and load in full.
  text.insert(text.size() - 1, ",\"created\":5000");
  ASSERT_GT(text.size(), 200'000u);
  writeFile(store.scansFolder() / "created-last.json", text);
  EXPECT_EQ(store.load("latest"), big);
}

// peekCreated looks for the top-level date in a text that may be only the beginning of a file, and
// must tell "need more text" apart from "can never be valid".
TEST(ZwilStoreScans, QuickLookAtCreated) {
  using Outcome = codec::CreatedPeek::Outcome;
  struct Case {
    const char* text;
    // False when the text may go on. Running out of text is then incomplete, while the same text
    // given as whole is invalid, as the two rows ending in "gro" show.
    bool whole;
    Outcome outcome;
    // Compared only when the outcome is found; the 0 in the other rows is a filler.
    double created;
  };
  // The cut rows stop inside a key, an escape, a literal and a multi-byte character, none of which
  // proves the text bad. A bare x as a value does, so that row is invalid although more text could
  // follow. A date inside a group is passed over: the second row gives 7, not 1.
  const Case cases[] = {
      {"{\"created\":12.5,\"groups\":[", false, Outcome::found, 12.5},
      {"{\"groups\":[{\"created\":1}],\"created\":7}", true, Outcome::found, 7},
      {"{\"id\":\"x\",\"gro", false, Outcome::incomplete, 0},
      {"{\"id\":\"x\",\"gro", true, Outcome::invalid, 0},
      {"{\"id\":\"x\\u00", false, Outcome::incomplete, 0},
      {"{\"id\":tru", false, Outcome::incomplete, 0},
      {"{\"id\":\"\xE1\xBA", false, Outcome::incomplete, 0},
      {"{\"id\":x,\"groups\":[1,2,3,4,5,6,7,8,9]", false, Outcome::invalid, 0},
      {"{\"id\":\"x\"}", true, Outcome::invalid, 0},
      {"{\"created\":\"1\"}", true, Outcome::invalid, 0},
      {"{\"created\":{\"ms\":1}}", true, Outcome::invalid, 0},
      {"[1]", true, Outcome::invalid, 0},
      {"17", true, Outcome::invalid, 0},
      {"", true, Outcome::invalid, 0},
  };
  for (const auto& c : cases) {
    auto peek = codec::peekCreated(c.text, c.whole);
    EXPECT_EQ(peek.outcome, c.outcome) << c.text;
    if (c.outcome == Outcome::found) {
      EXPECT_EQ(millisOf(peek.created), c.created) << c.text;
    }
  }
}

// The same rules for the id, which must be a string at the top level of an object.
TEST(ZwilStoreScans, QuickLookAtID) {
  using Outcome = codec::CreatedPeek::Outcome;
  struct Case {
    const char* text;
    bool whole;
    Outcome outcome;
    const char* id;
  };
  // The first row is found although its list of moves never closes, since the search may stop at
  // the id. An id cut off at "j-" is incomplete, not a shorter id, and the one inside a move is
  // passed over for "outer".
  const Case cases[] = {
      {"{\"created\":1,\"id\":\"j-1\",\"moves\":[", false, Outcome::found, "j-1"},
      {"{\"moves\":[{\"id\":\"inner\"}],\"id\":\"outer\"}", true, Outcome::found, "outer"},
      {"{\"created\":1,\"id\":\"j-", false, Outcome::incomplete, ""},
      {"{\"created\":1,\"moves\":[]}", true, Outcome::invalid, ""},
      {"{\"id\":7}", true, Outcome::invalid, ""},
      {"{\"id\":[\"x\"]}", true, Outcome::invalid, ""},
      {"[\"id\"]", true, Outcome::invalid, ""},
  };
  for (const auto& c : cases) {
    auto peek = codec::peekID(c.text, c.whole);
    EXPECT_EQ(peek.outcome, c.outcome) << c.text;
    if (c.outcome == Outcome::found) {
      EXPECT_EQ(peek.id, c.id) << c.text;
    }
  }
}

TEST(ZwilStoreScans, LatestTiesGoToTheFirstListed) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) store.save(scan(id, 5000));
  store.save(scan("older", 4000));
  std::string first;
  // The listing order is up to the file system, so the expected winner is read from the folder
  // instead of being fixed. This happens after the last save, because adding an entry may change
  // the order.
  for (const auto& name : listing(store.scansFolder()))
    if (name != "older.json") {
      first = name;
      break;
    }
  EXPECT_EQ(store.load("latest")->id + ".json", first);
}

// An id stands for one file directly in the scans folder; anything that would lead elsewhere gives
// no scan, even where a readable one lies at that path.
TEST(ZwilStoreScans, LoadByIdNamesOneFileOnly) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  store.save(scan("kept", 10));
  store.save(scan("newer", 20));
  writeFile(store.scansFolder() / "garbage.json", "not json");
  // Differs from the reserved word only by its capital, so it must load by its own id.
  writeFile(store.scansFolder() / "Latest.json", codec::dump(codec::encode(scan("Latest", 1))));
  // This file and outside.json below both hold valid scans, so getting nothing for "sub/inner" and
  // "../outside" shows that the ids are turned down, not that the files are missing.
  writeFile(store.scansFolder() / "sub/inner.json", codec::dump(codec::encode(scan("inner", 1))));
  writeFile(store.base / "outside.json", codec::dump(codec::encode(scan("outside", 1))));

  struct Case {
    // A std::string and not a char pointer, because one id holds a NUL: "kept\0x" cut at the NUL
    // would name the existing kept.json.
    std::string id;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"kept", "kept"},
      {"missing", std::nullopt},
      {"garbage", std::nullopt},
      {"Latest", "Latest"},  // only "latest" exactly means the newest
      {"LATEST", std::nullopt},
      {"latest", "newer"},
      {"sub/inner", std::nullopt},
      {"../outside", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {std::string("kept\0x", 6), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto loaded = store.load(c.id);
    EXPECT_EQ(loaded ? std::optional<std::string>(loaded->id) : std::nullopt, c.found) << c.id;
  }
}

TEST(ZwilStoreScans, SaveFailuresThrowAndWriteNothing) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  fs::create_directories(store.base);
  // A plain file where the folder belongs makes the folder impossible to create, even for root.
  writeFile(store.scansFolder(), "a plain file");
  try {
    store.save(scan("x", 1));
    FAIL() << "no error";
  } catch (const ZwilError& e) {
    EXPECT_NE(e.message().find(store.scansFolder().string()), std::string::npos) << e.message();
  }
  // Cleared away so that the failures below come from the scans themselves and not from the
  // blocked folder.
  fs::remove(store.scansFolder());

  // Joined to the scans folder, this id would give escape.json directly in the base folder, which
  // is where the next line looks.
  EXPECT_THROW(store.save(scan("../escape", 1)), ZwilError);
  EXPECT_FALSE(fs::exists(store.base / "escape.json"));

  ScanResult bad = scan("bad-text", 1);
  bad.groups[0].keeper.path = "/x/\xFF.jpg";  // cannot be JSON text
  EXPECT_THROW(store.save(bad), ZwilError);
  // Either state is accepted, since the folder may or may not have been made before the encoding
  // failed; what matters is that no file is in it.
  EXPECT_TRUE(!fs::exists(store.scansFolder()) || names(store.scansFolder()).empty());
}

// One thread keeps replacing a file with a short and a long version while this one loads it, and
// each load has to give one of the two in full.
TEST(ZwilStoreScans, ReadersNeverSeeAPartialFile) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  ScanResult small = scan("shared", 1);
  // The same id puts both versions in the same file; their dates and lengths differ, so a mixture
  // of the two would equal neither.
  ScanResult large = scan("shared", 2);
  for (int i = 0; i < 300; ++i) large.groups.push_back(large.groups.front());
  store.save(small);

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 60; ++i) store.save(i % 2 ? small : large);
    done = true;
  });
  int reads = 0, bad = 0;
  // Asks for at least ten reads even when the writer finishes first, so the check does not pass
  // without having looked.
  while (!done || reads < 10) {
    auto loaded = store.load("shared");
    ++reads;
    // A load that finds nothing counts as bad too: the name must lead to a complete file at every
    // moment, also while it is being replaced.
    if (!loaded || (*loaded != small && *loaded != large)) ++bad;
  }
  // Joined before the folder is listed, because a save still running could have its temporary file
  // there.
  writer.join();
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  EXPECT_EQ(names(store.scansFolder()), std::set<std::string>{"shared.json"});  // no temporaries
}

TEST(ZwilStoreScans, NoPruningWhenTheWriteFails) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  // Already two above the limit of 20, so pruning would visibly remove entries if it ran before
  // the write or in spite of its failure.
  for (int i = 0; i < 22; ++i) writeFile(store.scansFolder() / ("f" + std::to_string(i)), "x");
  handOver(store.base.string());
  fs::permissions(store.scansFolder(), fs::perms(0500));
  // Root is not held back by folder modes, so the save runs as an ordinary user, for whom mode
  // 0500 allows listing the folder but not creating files in it. handOver comes first so that this
  // user owns the folder.
  std::string failure = runAsUnprivileged([&]() -> std::string {
    try {
      store.save(scan("new", 1));
      return "save succeeded";
    } catch (const ZwilError&) {
    }
    return "";
  });
  EXPECT_EQ(failure, "");
  fs::permissions(store.scansFolder(), fs::perms(0700));
  EXPECT_EQ(names(store.scansFolder()).size(), 22u);
}

// A scan whose text is several times the stretch the save writes at once.
ScanResult largeScan(std::string id) {
  ScanResult r = scan(std::move(id), 1781622245123.5);
  // Group 1 comes from scan() and the loop adds ids 2 to 12001, each with its own paths, copied
  // from the first group, which stays unchanged.
  for (int i = 0; i < 12000; ++i) {
    DupGroup g = r.groups.front();
    g.id = i + 2;
    g.keeper.path += "/" + std::to_string(i);
    g.others.front().path += "/" + std::to_string(i);
    r.groups.push_back(std::move(g));
  }
  return r;
}

TEST(ZwilStoreScans, ALargeScanIsWrittenAsItsWholeText) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  const ScanResult r = largeScan("large");
  store.save(r);
  const std::string text = codec::scanRecord(r);
  // Guards the test itself: at 2 MiB or less the text might no longer need several writes, and the
  // comparison below would prove less.
  ASSERT_GT(text.size(), std::size_t{2} << 20);
  EXPECT_EQ(readFile(store.scansFolder() / "large.json"), text);
  EXPECT_EQ(names(store.scansFolder()), std::set<std::string>{"large.json"});
}

TEST(ZwilStoreScans, AFailureMidWriteKeepsTheOldFileAndLeavesNoTemporary) {
  // Each failure comes after the first stretches have reached the temporary file.
  struct Case {
    const char* name;
    bool badText;          // a path that cannot be JSON text, in the last group
    rlim_t fileSizeLimit;  // RLIM_INFINITY: none; else the disk "fills" there
  };
  const Case cases[] = {
      {"text that cannot be encoded", true, RLIM_INFINITY},
      {"the disk fills", false, 1 << 20},
  };
  for (const auto& c : cases) {
    TempHome home;
    ZwilStore store(home.root() / "data");
    // Saved under the id that the failing save will use, so there is an old file to lose.
    store.save(scan("same", 1));
    const std::string old = readFile(store.scansFolder() / "same.json");
    ScanResult r = largeScan("same");
    // Placed in the last group so that the encoder meets it only after the text of the thousands
    // of groups before it.
    if (c.badText) r.groups.back().keeper.path = "/x/\xFF.jpg";
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and cannot affect later tests.
    std::string failure = testing_support::runInChild([&]() -> std::string {
      if (c.fileSizeLimit != RLIM_INFINITY) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // The limit of 1 MiB lies below the more than 2 MiB that a large scan takes, so the write
        // starts well and fails partway.
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
      }
      try {
        store.save(r);
        return "save succeeded";
      } catch (const ZwilError& e) {
        const std::string want = c.badText ? "Could not encode the scan same" : "Could not write";
        // A position other than 0 means the message does not begin with the wanted words, so the
        // save failed for some other reason than the one arranged.
        if (e.message().rfind(want, 0) != 0) return "unexpected message: " + e.message();
      }
      return "";
    });
    EXPECT_EQ(failure, "") << c.name;
    EXPECT_EQ(readFile(store.scansFolder() / "same.json"), old) << c.name;
    EXPECT_EQ(names(store.scansFolder()), std::set<std::string>{"same.json"}) << c.name;
  }
}

// Journals are looked up by the id inside the file, so the file names here deliberately differ
// from the ids they hold, and the id may sit beyond the first stretch of text.
TEST(ZwilStoreJournals, FindByIDTakesTheNewestOfThatIDWhereverItsIDSits) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  // The newest journal of all, so a search that went by date alone would return this one.
  store.record(journal("other", 9000));
  // Two files store the same id: the newer wins, as in the listing.
  writeFile(store.undoFolder() / "copy-older.json",
            codec::dump(codec::encode(journal("twice", 1000))));
  writeFile(store.undoFolder() / "copy-newer.json",
            codec::dump(codec::encode(journal("twice", 2000, /*undone=*/true))));
  // An id too long for the quick look at the file's head is still found.
  const std::string longID(10'000, 'l');
  writeFile(store.undoFolder() / "long.json", codec::dump(codec::encode(journal(longID, 3000))));
  // A journal a cleanup left unfinished is found with the moves it holds.
  std::string cut = codec::dump(codec::encode(journal("cut", 4000)));
  // Cuts the text just before the second move's trashed path. The first move is complete by then
  // and the second only begun, so one move is left to read.
  cut.resize(cut.find("\"/t/files/b\""));
  writeFile(store.undoFolder() / "cut.json", cut);

  auto twice = store.journal("twice");
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice->first, store.undoFolder() / "copy-newer.json");
  // Only the newer copy is marked undone, so this confirms that the content came from the same
  // file as the path.
  EXPECT_TRUE(twice->second.undone);
  ASSERT_TRUE(store.journal(longID).has_value());
  EXPECT_EQ(store.journal(longID)->second, journal(longID, 3000));
  auto unfinished = store.journal("cut");
  ASSERT_TRUE(unfinished.has_value());
  EXPECT_EQ(unfinished->second.moves.size(), 1u);
  EXPECT_FALSE(store.journal("missing").has_value());
}

// Walks through a journal's life: an empty store, recording, listing newest first, finding by id,
// and marking undone until no journal is left to undo.
TEST(ZwilStoreJournals, RecordListFindAndMarkUndone) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  EXPECT_TRUE(store.journals().empty());
  EXPECT_FALSE(store.lastJournal().has_value());

  fs::path oldest = store.record(journal("j-old", 1000));
  EXPECT_EQ(oldest, store.undoFolder() / "j-old.json");
  EXPECT_EQ(modeOf(store.undoFolder()), 0700u);
  store.record(journal("j-new", 3000, /*undone=*/true));
  store.record(journal("j-mid", 2000));
  // Has the latest date, 9000, but lacks a required key. If it were accepted it would head the
  // list and be the last journal.
  json noUndone = codec::encode(journal("j-broken", 9000));
  noUndone.erase("undone");
  writeFile(store.undoFolder() / "j-broken.json", noUndone.dump());
  writeFile(store.undoFolder() / "junk", "[]");
  // Found by the id inside, whatever the file is called.
  writeFile(store.undoFolder() / "renamed.json",
            codec::dump(codec::encode(journal("inner-id", 500))));

  std::vector<std::string> ids;
  for (const auto& [location, j] : store.journals()) {
    ids.push_back(j.id);
    EXPECT_EQ(location.parent_path(), store.undoFolder());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"j-new", "j-mid", "j-old", "inner-id"}));

  // j-new is later, at 3000, but already undone, so the newest journal that can still be undone is
  // j-mid at 2000.
  EXPECT_EQ(store.lastJournal()->second.id, "j-mid");
  auto inner = store.journal("inner-id");
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(inner->first, store.undoFolder() / "renamed.json");
  // The file renamed.json exists, but no journal holds that id; the file name does not count as
  // one.
  EXPECT_FALSE(store.journal("renamed").has_value());
  EXPECT_FALSE(store.journal("j-broken").has_value());
  EXPECT_EQ(store.journal("j-old")->second, journal("j-old", 1000));
  EXPECT_EQ(store.journal("j-old")->second.totalBytes(), 7);

  store.markUndone(*store.journal("j-mid"));
  EXPECT_TRUE(store.journal("j-mid")->second.undone);
  // lastJournal() reads the folder afresh on each call. With j-mid now undone, the first line
  // marks j-old at 1000 and the second marks inner-id at 500.
  store.markUndone(*store.lastJournal());
  store.markUndone(*store.lastJournal());
  EXPECT_FALSE(store.lastJournal().has_value());  // every journal undone

  // Errors are ignored.
  store.markUndone({home.root() / "no/such/folder/x.json", journal("x", 1)});
}

TEST(ZwilStoreJournals, EqualDatesKeepListingOrder) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  for (const char* id : {"e1", "e2", "e3", "e4", "e5"}) store.record(journal(id, 7000));
  std::vector<std::string> expected;
  // Each file is named after its id, so dropping the extension gives the ids in the order in which
  // the folder lists them.
  for (const auto& name : listing(store.undoFolder())) expected.push_back(fs::path(name).stem());
  std::vector<std::string> ids;
  for (const auto& entry : store.journals()) ids.push_back(entry.second.id);
  EXPECT_EQ(ids, expected);
}

TEST(ZwilStoreJournals, RecordFailuresAndDefaults) {
  TempHome home;
  ZwilStore store(home.root() / "data");
  // Stands where the undo folder belongs, so recording fails before any journal can be written; it
  // is removed below so that the next failure is due to the slash in the id.
  writeFile(store.undoFolder(), "plain");
  EXPECT_THROW(store.record(journal("x", 1)), ZwilError);
  fs::remove(store.undoFolder());
  EXPECT_THROW(store.record(journal("a/b", 1)), ZwilError);

  CleanupJournal a;
  // A new journal gets an id without being given one: groups of 8, 6 and 3 digits and then 4
  // lowercase hex digits. It has to work as a file name, since record() uses it as one.
  EXPECT_TRUE(std::regex_match(a.id, std::regex("\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{4}"))) << a.id;
  EXPECT_FALSE(a.undone);
  EXPECT_EQ(a.totalBytes(), 0);
}

// Each case spoils or extends one valid journal, so a refusal can only come from that single edit.
TEST(ZwilStoreJournals, ReadingRules) {
  struct Case {
    const char* name;
    void (*edit)(json&);
    bool decodes;
  };
  // Unknown keys are passed over, but a required key that is missing or has the wrong type fails
  // the journal as a whole, even when it is only one key of one move.
  const Case cases[] = {
      {"unchanged", [](json&) {}, true},
      {"extra keys", [](json& j) { j["note"] = "x"; j["moves"][0]["why"] = 1; }, true},
      {"fractional date", [](json& j) { j["created"] = 12.75; }, true},
      {"no undone", [](json& j) { j.erase("undone"); }, false},
      {"undone as text", [](json& j) { j["undone"] = "true"; }, false},
      {"no moves", [](json& j) { j.erase("moves"); }, false},
      {"move without size", [](json& j) { j["moves"][0].erase("size"); }, false},
      {"move without trashed", [](json& j) { j["moves"][1].erase("trashed"); }, false},
      {"size as text", [](json& j) { j["moves"][0]["size"] = "3"; }, false},
      {"no created", [](json& j) { j.erase("created"); }, false},
  };
  for (const auto& c : cases) {
    json j = codec::encode(journal("r", 5));
    c.edit(j);
    bool ok = testing_support::decodes([&] { codec::decodeJournal(j); });
    EXPECT_EQ(ok, c.decodes) << c.name;
  }
}

TEST(ZwilStoreJournals, LeftoverWriteTemporaryIsNotASecondJournal) {
  // A write killed between its flush and its rename leaves a complete hidden copy behind.
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  // This local hides the journal() helper, so its fields are filled in by hand; the id is the one
  // a new journal gives itself.
  CleanupJournal journal;
  journal.created = dateFromMillis(1000);
  journal.moves.push_back({"/a", "/t/a", 3, {}, {}});
  const auto file = store.record(journal);
  // The copy decodes as well as the original, so only its name, with the leading dot and the
  // ending after .json, can keep it out of the list.
  fs::copy_file(file, store.undoFolder() / ("." + file.filename().string() + ".tmp-Ab12Cd"));
  ASSERT_EQ(store.journals().size(), 1u);
  EXPECT_EQ(store.journals()[0].first, file);
}

TEST(ZwilStoreScans, LeftoverWriteTemporaryIsNeverTheLatest) {
  // A save killed between its flush and its rename leaves a complete hidden copy of a newer scan;
  // "latest" must stay a scan that loads by its own id.
  TempHome home;
  ZwilStore store(home.root() / "data");
  store.save(scan("done", 1000));
  // Dated 2000 against 1000 for done, so it would win if it counted. Its id would then lead to
  // unfinished.json, which does not exist, and the scan named as latest could not be loaded.
  writeFile(store.scansFolder() / ".unfinished.json.tmp-Ab12Cd",
            codec::scanRecord(scan("unfinished", 2000)));
  auto latest = store.load("latest");
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->id, "done");
  EXPECT_TRUE(store.load(latest->id).has_value());
}

// Listings and "latest" pass over a file above the size limit, so one such file does not block the
// rest, while asking for it by name gives an error that states its size.
TEST(ZwilStoreBounds, OversizedFilesAreSkippedAndNamedOnesRefusedClearly) {
  // Sparse files: their size costs no disk, and must cost no memory or time either.
  const std::uintmax_t sizes[] = {ZwilStore::kMaxRecordBytes + 1, std::uintmax_t{100} << 30,
                                  std::uintmax_t{1} << 40};
  // The sizes are one byte above the limit, 100 GiB and 1 TiB: the first checks the exact
  // boundary, the others that the size is judged before any content is read.
  for (std::uintmax_t size : sizes) {
    TempHome home;
    ZwilStore store(home.root() / "data");
    store.save(scan("honest", 1000));
    store.record(journal("honest", 1000));
    for (const fs::path& file :
         {store.scansFolder() / "huge.json", store.undoFolder() / "huge.json"}) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0) << file;
      // Extends the empty file without writing to it, so it has the full length but next to no
      // blocks on disk.
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << file;
      ::close(fd);
    }
    const std::string label = std::to_string(size);

    std::vector<ZwilStore::JournalEntry> all;
    ASSERT_NO_THROW(all = store.journals()) << label;
    ASSERT_EQ(all.size(), 1u) << label;
    EXPECT_EQ(all[0].second.id, "honest") << label;
    EXPECT_EQ(store.lastJournal()->second.id, "honest") << label;
    EXPECT_EQ(store.journal("honest")->second.id, "honest") << label;
    EXPECT_EQ(store.load("latest")->id, "honest") << label;
    EXPECT_EQ(store.load("honest")->id, "honest") << label;

    // Shifting by 20 turns bytes into whole MiB, rounding down; the sizes in the messages are
    // built the same way, so 100 GiB reads as 102400 MiB.
    const std::string limit =
        std::to_string(ZwilStore::kMaxRecordBytes >> 20) + " MiB a record may hold.";
    try {
      store.load("huge");
      ADD_FAILURE() << "a too big scan loaded: " << label;
    } catch (const ZwilError& e) {
      EXPECT_EQ(e.message(), "Scan huge cannot be read: its file holds " +
                                 std::to_string(size >> 20) + " MiB, more than the " + limit);
    }
    try {
      // No id can be read from this file, so the refusal must go by its name, huge.json, unlike
      // the usual lookup by the id inside.
      store.journal("huge");
      ADD_FAILURE() << "a too big journal was found: " << label;
    } catch (const ZwilError& e) {
      EXPECT_EQ(e.message(), "Cleanup huge cannot be read: its file holds " +
                                 std::to_string(size >> 20) + " MiB, more than the " + limit);
    }
    // An id that matches nothing is still simply not found, although a file that could not be read
    // lies in the same folder.
    EXPECT_FALSE(store.journal("absent").has_value()) << label;
  }
}
