// Moves that a change on disk after the scan must not redirect: folders swapped for links,
// files swapped for folders, Trash names taken by other files, cleanups run side by side.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CleanFixtures.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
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
using testing_support::trashFiles;
using testing_support::writeFile;

namespace {

void setModified(const fs::path& p, const FileEntry& like) {
  struct stat st {};
  ::lstat(like.path.c_str(), &st);
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Content as long as a folder holding one folder is large on this file system, so that a file
// swapped for such a folder keeps its size too.
std::string folderSizedContent(const fs::path& scratch) {
  fs::create_directories(scratch / "inside");
  struct stat st {};
  ::lstat(scratch.c_str(), &st);
  fs::remove_all(scratch);
  return std::string(static_cast<size_t>(st.st_size), 'x');
}

}  // namespace

// After the scan, something on the way to a file to move changes; the cleanup must then move
// nothing but the files the scan saw, and never the keeper.
TEST(CleanerRedirect, ChangesAfterTheScanMoveNothingElse) {
  struct Case {
    const char* name;
    // Changes the tree after the scan of keep `k` and other `o`; returns the paths that must
    // stay with their content.
    std::function<std::vector<fs::path>(const fs::path& work, const FileEntry& k, const FileEntry& o)> change;
  };
  std::string content;
  const Case cases[] = {
      {"the copy's folder becomes a link to the keeper's folder",
       [](const fs::path& w, const FileEntry& k, const FileEntry&) -> std::vector<fs::path> {
         fs::rename(w / "backup/photos", w / "backup/photos-moved");
         fs::create_directory_symlink(w / "photos", w / "backup/photos");
         return {k.path, w / "backup/photos-moved/beach.jpg"};
       }},
      {"the copy's folder becomes a link to an outside folder with a look-alike file",
       [&](const fs::path& w, const FileEntry& k, const FileEntry& o) -> std::vector<fs::path> {
         fs::rename(w / "backup/photos", w / "backup/photos-moved");
         writeFile(w.parent_path() / "outside/beach.jpg", content);
         setModified(w.parent_path() / "outside/beach.jpg", o);
         fs::create_directory_symlink(w.parent_path() / "outside", w / "backup/photos");
         return {k.path, w.parent_path() / "outside/beach.jpg"};
       }},
      {"a parent further up becomes a link",
       [&](const fs::path& w, const FileEntry& k, const FileEntry& o) -> std::vector<fs::path> {
         fs::rename(w / "backup", w / "backup-moved");
         writeFile(w.parent_path() / "outside2/photos/beach.jpg", content);
         setModified(w.parent_path() / "outside2/photos/beach.jpg", o);
         fs::create_directory_symlink(w.parent_path() / "outside2", w / "backup");
         return {k.path, w.parent_path() / "outside2/photos/beach.jpg"};
       }},
      {"the copy becomes a folder with the same modification time",
       [&](const fs::path& w, const FileEntry& k, const FileEntry& o) -> std::vector<fs::path> {
         fs::remove(o.path);
         writeFile(w / "backup/photos/beach.jpg/inside/deep.txt", "a tree");
         setModified(w / "backup/photos/beach.jpg", o);
         return {k.path, w / "backup/photos/beach.jpg/inside/deep.txt"};
       }},
      {"the copy is replaced by another file of the same size and time",
       [&](const fs::path& w, const FileEntry& k, const FileEntry& o) -> std::vector<fs::path> {
         fs::rename(o.path, w / "backup/beach-kept.jpg");  // kept, so its inode is not reused
         writeFile(w / "backup/photos/beach.jpg", std::string(content.size(), 'y'));
         setModified(w / "backup/photos/beach.jpg", o);
         return {k.path, w / "backup/photos/beach.jpg"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const fs::path w = home.work();
    content = folderSizedContent(w / "scratch");
    const FileEntry keeper = makeFile(w / "photos/beach.jpg", content);
    const FileEntry other = makeFile(w / "backup/photos/beach.jpg", content);
    std::vector<std::pair<fs::path, std::string>> stay;
    for (const fs::path& p : c.change(w, keeper, other)) stay.emplace_back(p, readFile(p));

    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(1, keeper, {other})}), {}, store);
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_EQ(outcome.skipped, std::vector<std::string>{other.path + ": changed or gone since the scan"});
    for (const auto& [path, kept] : stay) {
      EXPECT_TRUE(there(path)) << path;
      if (there(path)) {
        EXPECT_EQ(readFile(path), kept) << path;
      }
    }
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(trashFiles(), ec) || fs::is_empty(trashFiles()));
  }
}

// After a cleanup, something on the way back changes; undo must then leave the file in the
// Trash with a line, and never move it through a link.
TEST(CleanerRedirect, UndoNeverFollowsALinkOnTheWayBack) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& work, const fs::path& target)> change;
  };
  const Case cases[] = {
      {"the cleaned folder becomes a link",
       [](const fs::path& w, const fs::path& target) {
         fs::remove_all(w / "shared/sub");
         fs::create_directory_symlink(target, w / "shared/sub");
       }},
      {"a folder above it becomes a link and the rest is missing",
       [](const fs::path& w, const fs::path& target) {
         fs::remove_all(w / "shared");
         fs::create_directory_symlink(target, w / "shared");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const fs::path w = home.work();
    const fs::path autostart = home.root() / "home/.config/autostart";
    fs::create_directories(autostart);
    const FileEntry keeper = makeFile(w / "keep/run.desktop", "[Desktop Entry]");
    const FileEntry other = makeFile(w / "shared/sub/run.desktop", "[Desktop Entry]");
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(1, keeper, {other})}), {}, store);
    ASSERT_EQ(outcome.moved, 1);
    c.change(w, autostart);

    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(std::nullopt, store);
    EXPECT_EQ(out,
              (Cleaner::UndoOutcome{0,
                                    0,
                                    {other.path + ": a folder on its path is a symbolic link " +
                                     kDash + " left in Trash"},
                                    0,
                                    ""}));
    EXPECT_TRUE(fs::is_empty(autostart));
    EXPECT_EQ(readFile(outcome.journal->moves[0].trashed), "[Desktop Entry]");
  }
}

// Undo moves back only the item the cleanup put in the Trash.
TEST(CleanerRedirect, UndoTakesBackOnlyTheItemItMoved) {
  struct Case {
    const char* name;
    // Changes the Trash after the cleanup of `original` to `trashed`.
    std::function<void(const fs::path& original, const fs::path& trashed)> change;
    bool oldJournal;  // the journal has no identity, as older versions wrote it
  };
  const auto infoOf = [](const fs::path& trashed) {
    return trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo");
  };
  const auto emptyThenTrashAnother = [](const fs::path& original, const fs::path& trashed, const std::string& content) {
    fs::remove(trashed);
    fs::remove(trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo"));
    const fs::path unrelated = original.parent_path().parent_path() / "elsewhere" / original.filename();
    writeFile(unrelated, content);
    if (platform::trashItem(unrelated.string()) != trashed) throw std::runtime_error("another Trash name");
  };
  const Case cases[] = {
      {"the Trash was emptied and a file of another size took the name",
       [&](const fs::path& o, const fs::path& t) { emptyThenTrashAnother(o, t, "a much longer report"); }, false},
      {"the Trash was emptied and a file of the same size took the name",
       [&](const fs::path& o, const fs::path& t) { emptyThenTrashAnother(o, t, "REPORT"); }, false},
      {"the .trashinfo names another path",
       [&](const fs::path&, const fs::path& t) {
         writeFile(infoOf(t), "[Trash Info]\nPath=/somewhere/else.pdf\nDeletionDate=2026-12-16T10:00:00\n");
       }, false},
      {"an old journal, and a file of another size took the name",
       [&](const fs::path& o, const fs::path& t) { emptyThenTrashAnother(o, t, "a much longer report"); }, true},
      {"an old journal, and the .trashinfo names another path",
       [&](const fs::path&, const fs::path& t) {
         writeFile(infoOf(t), "[Trash Info]\nPath=/somewhere/else.pdf\nDeletionDate=2026-12-16T10:00:00\n");
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const FileEntry keeper = makeFile(home.work() / "a/report.pdf", "report");
    const FileEntry other = makeFile(home.work() / "b/report.pdf", "report");
    const Cleaner::Outcome outcome = Cleaner::trash(scanOf({group(1, keeper, {other})}), {}, store);
    ASSERT_EQ(outcome.moved, 1);
    CleanupJournal journal = *outcome.journal;
    if (c.oldJournal) {
      for (auto& m : journal.moves) m.device.reset(), m.inode.reset();
      store.record(journal);
    }
    const fs::path trashed = journal.moves[0].trashed;
    c.change(other.path, trashed);
    const std::string inTrash = readFile(trashed);
    const std::string info = readFile(infoOf(trashed));

    const Cleaner::UndoOutcome out = Cleaner::undoDetailed(journal.id, store);
    EXPECT_EQ(out, (Cleaner::UndoOutcome{
                       0, 0, {other.path + ": no longer in the Trash (emptied?)"}, 0, ""}));
    EXPECT_FALSE(there(other.path));
    EXPECT_EQ(readFile(trashed), inTrash);
    EXPECT_EQ(readFile(infoOf(trashed)), info);
  }
}

namespace {

// Groups of two files of one tree, a/fN and b/fN: one scan keeps the a side, the other the b side.
struct OppositeScans {
  ScanResult scans[2];
  explicit OppositeScans(const fs::path& work, int count) {
    std::vector<DupGroup> keepA, keepB;
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i);
      const FileEntry a = makeFile(work / "a" / name, name);
      const FileEntry b = makeFile(work / "b" / name, name);
      keepA.push_back(group(i + 1, a, {b}));
      keepB.push_back(group(i + 1, b, {a}));
    }
    scans[0] = scanOf(keepA);
    scans[1] = scanOf(keepB);
  }
};

// Runs the two cleanups in two children released together; `prepare(c)` runs first in child c
// and returns false when it cannot.
void cleanTogether(const OppositeScans& opposite, const ZwilStore* const (&stores)[2],
                   const std::function<bool(int)>& prepare) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    if (children[c] == 0) {
      alarm(300);  // a child that hangs ends well before the test's own time limit
      close(go[1]);
      if (!prepare(c)) _exit(4);
      char byte;
      if (read(go[0], &byte, 1) != 1) _exit(3);
      try {
        Cleaner::trash(opposite.scans[c], {}, *stores[c]);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
  }
  close(go[0]);
  EXPECT_EQ(write(go[1], "gg", 2), 2);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

int groupsWithoutCopy(const fs::path& work, int count) {
  int without = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    if (!there(work / "a" / name) && !there(work / "b" / name)) ++without;
  }
  return without;
}

}  // namespace

// Two cleanups of one folder with opposite keepers, started together: one waits for the other,
// and finds the keeper gone, so every group keeps a copy in place.
TEST(CleanerRedirect, TwoCleanupsAtOnceKeepACopyOfEveryGroup) {
  constexpr int kGroups = 300;
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const OppositeScans opposite(home.work(), kGroups);
  cleanTogether(opposite, {&store, &store}, [](int) { return true; });
  EXPECT_EQ(groupsWithoutCopy(home.work(), kGroups), 0) << "groups with no copy in place";
  int restored = 0;
  for (const auto& entry : store.journals())
    restored += static_cast<int>(Cleaner::undoDetailed(entry.second.id, store).restored);
  EXPECT_EQ(restored, kGroups);
}

// Two cleanups of one tree with opposite keepers from two data folders, so that the data
// folder's lock does not keep them apart: of one user, or of two users (which takes root).
// Each holds its keepers while it moves the others, so every group keeps a copy in place.
TEST(CleanerRedirect, CleanupsFromTwoDataFoldersKeepACopyOfEveryGroup) {
  constexpr int kGroups = 300;
  for (const bool twoUsers : {false, true}) {
    SCOPED_TRACE(twoUsers ? "two users" : "one user");
    if (twoUsers && ::geteuid() != 0) {
      std::cout << "[ skipped  ] two users: acting as a second user takes root\n";
      continue;
    }
    TempHome home;
    const OppositeScans opposite(home.work(), kGroups);
    // The second cleanup's own home, Trash and data folder.
    const fs::path other = home.root() / "other";
    if (twoUsers) testing_support::handOver(home.root().string());
    const ZwilStore stores[2] = {ZwilStore(home.root() / "data-a"), ZwilStore(other / "data")};
    cleanTogether(opposite, {&stores[0], &stores[1]}, [&](int c) {
      if (c == 0) return true;
      ::setenv("HOME", other.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (other / "share").c_str(), 1);
      const uid_t uid = testing_support::unprivilegedUid();
      return !twoUsers ||
             (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0);
    });
    EXPECT_EQ(groupsWithoutCopy(home.work(), kGroups), 0) << "groups with no copy in place";
  }
}
