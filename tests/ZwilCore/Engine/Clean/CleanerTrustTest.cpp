// A data folder or a journal that another user could have written is never obeyed, and undo
// takes back only from a Trash of the user. The tests run the victim's side without root's
// rights (AsUser.h), so they behave alike as root and as an ordinary user.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CleanFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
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
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

// A journal of one move, as another user would plant it.
CleanupJournal plantedJournal(const std::string& original, const std::string& trashed,
                              int64_t size) {
  CleanupJournal j;
  j.created = now();
  j.moves.push_back({original, trashed, size, {}, {}});
  return j;
}

}  // namespace

// The data folder, or a file in it, that is not the user's alone: cleanup and undo refuse with a
// clear message, and a planted journal is never followed.
TEST(CleanerTrust, DataFolderOfAnotherUserIsRefused) {
  struct Case {
    const char* name;
    // Arranges the store at `base` (as the test runner); returns the text the error must hold,
    // or "" when undo must find nothing to undo.
    std::function<std::string(const fs::path& base, const std::string& privateFile)> arrange;
    bool rootOnly;  // needs a folder of another user, which only root can make
  };
  const Case cases[] = {
      {"made by another user",
       [](const fs::path& base, const std::string& secret) {
         ZwilStore(base).record(plantedJournal(secret, "/tmp/attacker/files/x", 6));
         ::chown(base.c_str(), 0, 0);
         return std::string(" belongs to another user");
       },
       true},
      {"writable by others",
       [](const fs::path& base, const std::string& secret) {
         ZwilStore(base).record(plantedJournal(secret, "/tmp/attacker/files/x", 6));
         testing_support::handOver(base.string());
         fs::permissions(base, fs::perms::all);
         return std::string(" may be changed by other users");
       },
       false},
      {"its undo folder writable by others",
       [](const fs::path& base, const std::string& secret) {
         ZwilStore(base).record(plantedJournal(secret, "/tmp/attacker/files/x", 6));
         testing_support::handOver(base.string());
         fs::permissions(base / "undo", fs::perms::all);
         return std::string();
       },
       false},
      {"a journal of another user in the user's folder",
       [](const fs::path& base, const std::string& secret) {
         ZwilStore(base).record(plantedJournal(secret, "/tmp/attacker/files/x", 6));
         testing_support::handOver(base.string());
         for (const auto& e : fs::directory_iterator(base / "undo")) ::chown(e.path().c_str(), 0, 0);
         return std::string();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && getuid() != 0) continue;
    TempHome home;
    const fs::path base = ZwilStore::defaultBase();
    const fs::path secret = home.work() / "private/notes.txt";
    writeFile(secret, "secret");
    testing_support::handOver(home.root().string());
    const std::string expected = c.arrange(base, secret.string());
    const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
      const ZwilStore store(base);
      const std::string undoError = errorOf([&] { Cleaner::undoDetailed(std::nullopt, store); });
      if (expected.empty()) {
        if (undoError != "Nothing to undo.") return "undo: " + undoError;
      } else {
        const std::string start = "Cannot use the data folder: " + base.string();
        if (undoError.rfind(start + expected, 0) != 0) return "undo: " + undoError;
        const FileEntry k = makeFile(home.work() / "k", "dup");
        const FileEntry o = makeFile(home.work() / "o", "dup");
        const std::string trashError =
            errorOf([&] { Cleaner::trash(scanOf({group(1, k, {o})}), {}, store); });
        if (trashError.rfind(start + expected, 0) != 0) return "trash: " + trashError;
        if (!fs::exists(o.path)) return "moved a file";
      }
      return readFile(secret) == "secret" ? "" : "the private file moved";
    });
    EXPECT_EQ(result, "");
  }
}

// A journal that names a place outside the user's Trash: nothing is moved from there and no
// file named .trashinfo there is removed.
TEST(CleanerTrust, UndoTakesBackOnlyFromATrashOfTheUser) {
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const fs::path fake = home.work() / "fake";
  writeFile(fake / "files/doc.txt", "planted");
  writeFile(fake / "info/doc.txt.trashinfo",
            "[Trash Info]\nPath=" + (home.work() / "doc.txt").string() + "\nDeletionDate=2026-12-16T10:00:00\n");
  writeFile(home.work() / "ordinary.trashinfo", "an ordinary file");
  const std::string original = (home.work() / "doc.txt").string();
  CleanupJournal j = plantedJournal(original, (fake / "files/doc.txt").string(), 7);
  j.moves.push_back({(home.work() / "ordinary").string(), (home.work() / "files/../ordinary").string(), 16, {}, {}});
  store.record(j);

  const Cleaner::UndoOutcome out = Cleaner::undoDetailed(j.id, store);
  const std::string line = ": its Trash entry is not in a Trash of yours " + kDash + " not touched";
  EXPECT_EQ(out, (Cleaner::UndoOutcome{
                     0, 0, {original + line, (home.work() / "ordinary").string() + line}, 0, ""}));
  EXPECT_FALSE(fs::exists(original));
  EXPECT_EQ(readFile(fake / "files/doc.txt"), "planted");
  EXPECT_TRUE(fs::exists(fake / "info/doc.txt.trashinfo"));
  EXPECT_EQ(readFile(home.work() / "ordinary.trashinfo"), "an ordinary file");
}

// A home Trash that another user owns (its files/ and info/, or the folder itself, made writable
// for all by that user) takes nothing in: that user could read or replace what lands there. The
// cleanup says why and every file stays. Only root can make folders of another user.
TEST(CleanerTrust, ATrashOfAnotherUserTakesNothingIn) {
  if (getuid() != 0) GTEST_SKIP() << "needs a folder of another user";
  struct Case {
    const char* name;
    std::vector<const char*> othersOwn;  // relative to the home Trash
  };
  const Case cases[] = {
      {"its files/ and info/", {"files", "info"}},
      {"the Trash folder itself", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path trash = platform::homeTrashDir();
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    testing_support::handOver(home.root().string());
    for (const char* rel : c.othersOwn) {
      const fs::path folder = trash / rel;
      ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
      fs::permissions(folder, fs::perms::all);
    }
    const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
      const ZwilStore store(ZwilStore::defaultBase());
      const FileEntry k = makeFile(home.work() / "k", "dup");
      const FileEntry o = makeFile(home.work() / "o", "dup");
      const Cleaner::Outcome out = Cleaner::trash(scanOf({group(1, k, {o})}), {}, store);
      const std::vector<std::string> expected = {o.path + ": Could not move o to the Trash: " +
                                                 trash.string() + " is not a folder of this user."};
      if (out.moved != 0 || out.skipped != expected)
        return "moved " + std::to_string(out.moved) +
               ", lines: " + (out.skipped.empty() ? "none" : out.skipped.front());
      if (readFile(o.path) != "dup") return "the file moved";
      return fs::is_empty(trash / "files") && fs::is_empty(trash / "info")
                 ? ""
                 : "the Trash took something";
    });
    EXPECT_EQ(result, "");
  }
}
