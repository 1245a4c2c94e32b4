// The deletion moves photos as the file cleaner moves files: what an editor saves while the moves
// run stays, a folder swapped for a link takes nothing back, a group whose photo to keep is gone
// is skipped, and no recorded path can send a file from outside the library to the Trash.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Clean/FileHolds.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/MountInfo.h"
#include "support/ScanFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;
using PhotoLibrary::DeletionGroup;

// Photos that need no pixels: the deletion looks at files, not pictures, and an unreadable
// picture is still catalogued.
void writeFakePhoto(const fs::path& path, const std::string& content) { writeFile(path, content); }

std::size_t countIn(const fs::path& folder) {
  return fs::exists(folder)
             ? static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}))
             : 0;
}

class PhotoMoveTest : public ::testing::Test {
 protected:
  PhotoLibrary::PhotoQuestions questions;  // the user's answers

  // `pairs` groups: Keep/kNNN.jpg kept, `folder`/xNNN.jpg extra; then the catalogue.
  void makePairs(int pairs, const std::string& folder = "Imports") {
    for (int i = 0; i < pairs; ++i) {
      const std::string n = std::to_string(1000 + i);
      writeFakePhoto(photos.library / "Keep" / ("k" + n + ".jpg"), "keeper " + n);
      writeFakePhoto(photos.library / folder / ("x" + n + ".jpg"), "extra " + n);
      extraPaths.push_back((photos.library / folder / ("x" + n + ".jpg")).string());
      keeperPaths.push_back((photos.library / "Keep" / ("k" + n + ".jpg")).string());
    }
    catalogue();
  }
  void catalogue() {
    assets.clear();
    for (PhotoAsset& a :
         PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt)) {
      ASSERT_TRUE(a.file) << a.filename;
      const std::string path = a.file->path;
      assets[path] = std::move(a);
    }
  }
  std::vector<DeletionGroup> groups() const {
    std::vector<DeletionGroup> out;
    for (std::size_t i = 0; i < extraPaths.size(); ++i)
      out.push_back(
          {static_cast<int64_t>(i + 1), assets.at(keeperPaths[i]), {assets.at(extraPaths[i])}});
    return out;
  }
  // Records the extra at `path` as the file `file` with its identity, as a tampered scan would.
  void recordAs(const std::string& path, const std::string& recorded, const fs::path& file) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    PhotoFile& f = *assets.at(path).file;
    f.path = recorded;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.size = st.st_size;
    f.exactTimes = {st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
                    st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
  }
  fs::path trashFiles() const { return photos.home.root() / "home/.local/share/Trash/files"; }
  // Confirms, and once `moves` photos are in the Trash runs `then` on another thread, as another
  // program would while the deletion goes on.
  void confirmThen(std::size_t moves, std::function<void()> then) {
    questions.deletion = [this, moves, then](const std::vector<std::string>&) {
      other = std::thread([this, moves, then] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (countIn(trashFiles()) < moves && std::chrono::steady_clock::now() < until)
          std::this_thread::yield();
        then();
      });
      return true;
    };
  }

  PhotoHome photos;
  std::vector<std::string> extraPaths;
  std::vector<std::string> keeperPaths;
  std::map<std::string, PhotoAsset> assets;  // path → the photo as fetched
  std::thread other;
  // What the seam between looks changes, and before which move.
  static inline std::string hookedKeeper;
  static inline void (*hookedChange)(const std::string& path) = nullptr;
  static inline int hookedAt = 0;
};

TEST_F(PhotoMoveTest, AnEditSavedWhileThePhotosMoveStaysInPlace) {
  // An editor saves the last extras again (a new file renamed over the old) once some have moved.
  constexpr int kPairs = 600;
  constexpr int kEdited = 100;
  makePairs(kPairs);
  std::size_t movedOnceEdited = 0;
  confirmThen(100, [this, &movedOnceEdited] {
    for (int i = kPairs - kEdited; i < kPairs; ++i) {
      const std::string temp = extraPaths[static_cast<std::size_t>(i)] + ".tmp~";
      writeFile(temp, "edited");
      fs::rename(temp, extraPaths[static_cast<std::size_t>(i)]);
    }
    movedOnceEdited = countIn(trashFiles());
  });
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  other.join();

  int editsKept = 0;
  for (int i = kPairs - kEdited; i < kPairs; ++i)
    if (fs::exists(extraPaths[static_cast<std::size_t>(i)]) &&
        readFile(extraPaths[static_cast<std::size_t>(i)]) == "edited")
      ++editsKept;
  int editsTrashed = 0;
  for (const auto& e : fs::directory_iterator(trashFiles()))
    if (readFile(e.path()) == "edited") ++editsTrashed;
  EXPECT_EQ(editsTrashed, 0);
  EXPECT_EQ(editsKept, kEdited);
  // The photos move in order, so edits done before the first edited one moved leave all of them
  // out; on a loaded machine the editor may come later, when only the lines above can be asked.
  if (movedOnceEdited < static_cast<std::size_t>(kPairs - kEdited)) {
    EXPECT_LE(outcome.moved, kPairs - kEdited);
  }
  EXPECT_EQ(static_cast<std::size_t>(outcome.moved), countIn(trashFiles()));
  std::cout << "moved " << outcome.moved << " of " << kPairs
            << ", edited photos moved: " << editsTrashed << "\n";
}

// A deletion waiting for the data folder while a cleanup holds it stops waiting when asked (the
// application quits), and nothing moves however long the cleanup holds on.
TEST_F(PhotoMoveTest, AStopWhileWaitingForTheDataFolderMovesNothing) {
  makePairs(3);
  const DataFolder::ChangeLock cleanup(ZwilStore::defaultBase(), {});
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  std::atomic<int> polls{0};
  const Stop stop = [&polls] { return ++polls > 3; };
  EXPECT_THROW(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions, stop),
               ZwilError);
  EXPECT_GT(polls, 3);
  EXPECT_EQ(countIn(trashFiles()), 0u);
  for (const std::string& path : extraPaths) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(PhotoMoveTest, AFolderSwappedForALinkMidwaySendsNothingFromBehindIt) {
  // Once some photos moved, their folder is replaced by a link to an unrelated one holding files
  // of the same names.
  constexpr int kPairs = 300;
  makePairs(kPairs);
  const fs::path unrelated = photos.home.root() / "home/Documents/other";
  for (const std::string& extra : extraPaths)
    writeFile(unrelated / fs::path(extra).filename(), "unrelated");
  const fs::path imports = photos.library / "Imports";
  confirmThen(50, [&] {
    fs::rename(imports, photos.library / "Imports.old");
    fs::create_directory_symlink(unrelated, imports);
  });
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  other.join();

  EXPECT_EQ(countIn(unrelated), static_cast<std::size_t>(kPairs));
  for (const auto& e : fs::directory_iterator(unrelated))
    EXPECT_EQ(readFile(e.path()), "unrelated");
  for (const auto& e : fs::directory_iterator(trashFiles()))
    EXPECT_TRUE(readFile(e.path()).starts_with("extra ")) << e.path();
  EXPECT_EQ(static_cast<std::size_t>(outcome.moved), countIn(trashFiles()));
  EXPECT_EQ(countIn(photos.library / "Imports.old") + countIn(trashFiles()),
            static_cast<std::size_t>(kPairs));
  EXPECT_EQ(outcome.moved + static_cast<int64_t>(outcome.leftInPlace.size()), kPairs);
}

TEST_F(PhotoMoveTest, AGroupWhosePhotoToKeepChangedIsSkippedWhole) {
  makePairs(6);
  fs::remove(keeperPaths[0]);                             // deleted
  writeFile(keeperPaths[1] + ".new", "another picture");  // replaced
  fs::rename(keeperPaths[1] + ".new", keeperPaths[1]);
  std::ofstream(keeperPaths[2], std::ios::app) << " edited";  // changed
  fs::rename(keeperPaths[3], keeperPaths[3] + ".moved");      // a link in its place
  fs::create_symlink(keeperPaths[3] + ".moved", keeperPaths[3]);
  // And one that goes while the user is asked.
  std::vector<std::string> shown;
  questions.deletion = [&](const std::vector<std::string>& paths) {
    shown = paths;
    fs::remove(keeperPaths[4]);
    return true;
  };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(outcome.skippedGroups, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(outcome.moved, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{extraPaths[4], extraPaths[5]}))
      << "groups already skipped are not shown";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(extraPaths[static_cast<std::size_t>(i)])) << i;
  EXPECT_FALSE(fs::exists(extraPaths[5]));

  // Every keeper gone: nothing to ask.
  questions.deletion = [](const std::vector<std::string>&) -> bool {
    throw std::logic_error("asked");
  };
  const auto none =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {groups()[0], groups()[4]}, questions);
  EXPECT_EQ(none, (PhotoLibrary::DeletionOutcome{0, false, {1, 5}, {}}));
}

// The photo to keep is held only against other movers: an editor may still delete, rewrite or
// replace it while its group moves. It is looked at again before each move: once it changed, the
// group's other photos stay, and the one moved since the last look comes back (for all the deletion
// can tell, the change came before it).
TEST_F(PhotoMoveTest, APhotoToKeepThatChangesWhileItsGroupMovesKeepsTheRestInPlace) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
    int beforeMove;  // the photo to keep changes as this move (1-based) is prepared
    int moved;
  };
  constexpr int kExtras = 5;
  const Case cases[] = {
      {"deleted before the first move", [](const std::string& path) { fs::remove(path); }, 1, 0},
      {"rewritten with its time put back before a middle move",
       [](const std::string& path) { rewriteKeepingTime(path, "PHOTO"); }, 3, 1},
      {"replaced by a rename before the last move",
       [](const std::string& path) { replaceByRename(path, "edited"); }, kExtras, kExtras - 2},
  };
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "case" + std::to_string(++n);
    const std::string keeper = photos.at(folder + "/Keep/k.jpg");
    writeFakePhoto(keeper, "photo");
    std::vector<std::string> extras;
    for (int i = 0; i < kExtras; ++i) {
      extras.push_back(photos.at(folder + "/Imports/x" + std::to_string(i) + ".jpg"));
      writeFakePhoto(extras.back(), "photo");
    }
    catalogue();
    DeletionGroup group{8, assets.at(keeper), {}};
    for (const std::string& e : extras) group.extras.push_back(assets.at(e));
    hookedKeeper = keeper;
    hookedChange = c.change;
    hookedAt = c.beforeMove;
    afterLookForTests = [](const std::string& path) {
      if (path != hookedKeeper && --hookedAt == 0) hookedChange(hookedKeeper);
    };
    const std::size_t trashedBefore = countIn(trashFiles());
    const PhotoLibrary::DeletionOutcome outcome =
        PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {group}, questions);
    afterLookForTests = nullptr;

    EXPECT_EQ(outcome.moved, c.moved);
    EXPECT_EQ(outcome.skippedGroups, std::vector<int64_t>{8});
    EXPECT_TRUE(outcome.leftInPlace.empty());
    EXPECT_EQ(countIn(trashFiles()) - trashedBefore, static_cast<std::size_t>(c.moved));
    for (int i = 0; i < kExtras; ++i)
      EXPECT_EQ(fs::exists(extras[static_cast<std::size_t>(i)]), i >= c.moved) << i;
  }
}

// A real group of a thousand identical photos, and an editor that saves the photo to keep anew
// (a new file renamed over it) once some have moved: the picture keeps its copies at home.
TEST_F(PhotoMoveTest, APhotoToKeepReplacedWhileAThousandCopiesMoveKeepsCopiesAtHome) {
  constexpr int kExtras = 1000;
  const std::string keeper = photos.at("Keep/k.jpg");
  writeFakePhoto(keeper, "the picture");
  std::vector<std::string> extras;
  for (int i = 0; i < kExtras; ++i) {
    extras.push_back(photos.at("Imports/x" + std::to_string(i) + ".jpg"));
    writeFakePhoto(extras.back(), "the picture");
  }
  catalogue();
  DeletionGroup group{4, assets.at(keeper), {}};
  for (const std::string& e : extras) group.extras.push_back(assets.at(e));
  std::size_t movedWhenReplaced = 0;
  confirmThen(50, [&] {
    replaceByRename(keeper, "the picture, edited");
    movedWhenReplaced = countIn(trashFiles());
  });
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {group}, questions);
  other.join();

  int atHome = 0;
  for (const std::string& e : extras) atHome += fs::exists(e) && readFile(e) == "the picture";
  EXPECT_GT(atHome, 0);
  EXPECT_EQ(outcome.moved + atHome, kExtras);
  EXPECT_EQ(static_cast<std::size_t>(outcome.moved), countIn(trashFiles()));
  EXPECT_EQ(outcome.skippedGroups, std::vector<int64_t>{4});
  // At most the move under way as the editor saved, and the one looked at before it, went after.
  EXPECT_LE(static_cast<std::size_t>(outcome.moved), movedWhenReplaced + 1);
  std::cout << "moved " << outcome.moved << " of " << kExtras << ", " << movedWhenReplaced
            << " in the Trash as the photo to keep was replaced\n";
}

TEST_F(PhotoMoveTest, NoRecordMovesAFileOutsideTheLibrary) {
  makePairs(2);
  const fs::path home = photos.home.root() / "home";
  const std::string library = photos.library.string();
  // Records naming a file outside the library with its identity, as a tampered scan would.
  const struct {
    fs::path file;
    std::string recorded;
  } cases[] = {
      {home / "Documents/thesis.pdf", (home / "Documents/thesis.pdf").string()},
      {home / "Documents/thesis.pdf", library + "/../Documents/thesis.pdf"},
      // A sibling whose name starts with the library's.
      {home / (photos.library.filename().string() + "-old") / "thesis.pdf",
       library + "-old/thesis.pdf"},
  };
  for (const auto& c : cases) {
    writeFile(c.file, "years of work");
    recordAs(extraPaths[0], c.recorded, c.file);
    bool asked = false;
    questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
    EXPECT_EQ(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {groups()[0]}, questions).moved,
              0)
        << c.recorded;
    EXPECT_FALSE(asked) << c.recorded;
    EXPECT_EQ(readFile(c.file), "years of work") << c.recorded;
  }
}

// A photo moves only while it is the file the scan recorded: device, inode, size and the inode
// change time each count, even when the modification time was put back to the nanosecond.
TEST_F(PhotoMoveTest, APhotoThatIsAnotherFileWithTheSameTimeStays) {
  makePairs(5);
  const auto putTimeBack = [](const std::string& path, const struct stat& before) {
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  struct stat before[3]{};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(::stat(extraPaths[static_cast<std::size_t>(i)].c_str(), &before[i]), 0);
  // Another file of the same size renamed over it (made first, so its inode differs).
  const std::string& replaced = extraPaths[0];
  writeFile(replaced + ".new", std::string(static_cast<std::size_t>(before[0].st_size), 'r'));
  fs::rename(replaced + ".new", replaced);
  putTimeBack(replaced, before[0]);
  // Rewritten in place at another size.
  const std::string& rewritten = extraPaths[1];
  std::ofstream(rewritten, std::ios::trunc) << "rewritten longer";
  putTimeBack(rewritten, before[1]);
  // The scan saw it on another device.
  assets.at(extraPaths[2]).file->device ^= 1;
  // Another picture of the same size written over it in place: only the change time tells.
  struct stat st {};
  ASSERT_EQ(::stat(extraPaths[3].c_str(), &st), 0);
  const std::string redrawn(static_cast<std::size_t>(st.st_size), 'o');
  std::ofstream(extraPaths[3], std::ios::trunc) << redrawn;
  putTimeBack(extraPaths[3], st);

  questions.deletion = [](const std::vector<std::string>&) { return true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(outcome.moved, 1);
  ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before[0].st_ino);
  EXPECT_EQ(readFile(replaced), std::string(static_cast<std::size_t>(before[0].st_size), 'r'));
  EXPECT_EQ(readFile(rewritten), "rewritten longer");
  EXPECT_TRUE(fs::exists(extraPaths[2]));
  EXPECT_EQ(readFile(extraPaths[3]), redrawn);
  EXPECT_FALSE(fs::exists(extraPaths[4]));
}

// Runs `work` in a traced child and kills it as it enters its first rename: a photo's .trashinfo
// is written and the photo has not moved. False when tracing is refused or no rename came.
bool killAtFirstRename(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
    ::raise(SIGSTOP);
    try {
      work();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return false;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool killed = false;
  int pass = 0;
  while (true) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
    pass = 0;
    if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 &&
        info.op == PTRACE_SYSCALL_INFO_ENTRY &&
        (info.entry.nr == SYS_renameat2 || info.entry.nr == SYS_renameat ||
         info.entry.nr == SYS_rename)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      killed = true;
      break;
    }
  }
  return killed;
}

// A deletion killed between a photo's .trashinfo and its move leaves that .trashinfo; the next
// deletion removes it before its question, so the Trash never lists a photo it does not hold,
// whatever the user answers.
TEST_F(PhotoMoveTest, TheTrashInfoOfAKilledDeletionGoesWithTheNextOne) {
  makePairs(2);
  const std::vector<DeletionGroup> all = groups();
  const fs::path info = trashFiles().parent_path() / "info";
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "declined");
    questions.deletion = [](const std::vector<std::string>&) { return true; };
    if (!killAtFirstRename(
            [&] { PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {all[0]}, questions); }))
      GTEST_SKIP() << "no tracing here";
    ASSERT_TRUE(fs::exists(extraPaths[0]));
    ASSERT_EQ(countIn(trashFiles()), 0u);
    ASSERT_EQ(countIn(info), 1u) << "the kill came before the .trashinfo";

    questions.deletion = [&](const std::vector<std::string>&) { return confirmed; };
    EXPECT_EQ(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), {all[1]}, questions).moved,
              confirmed ? 1 : 0);
    EXPECT_EQ(countIn(trashFiles()), confirmed ? 1u : 0u);
    EXPECT_EQ(countIn(info), confirmed ? 1u : 0u);
    EXPECT_EQ(fs::exists(info / (fs::path(extraPaths[1]).filename().string() + ".trashinfo")),
              confirmed);
    EXPECT_TRUE(fs::exists(extraPaths[0]));
  }
}

// The album's tidy-up reaches no folder behind a link: an album folder that is a link to another
// folder of links keeps them all.
TEST_F(PhotoMoveTest, AnAlbumThatIsALinkLosesNoLinkBehindIt) {
  makePairs(2);
  const fs::path elsewhere = photos.home.root() / "home/Documents/links";
  fs::create_directories(elsewhere);
  for (const std::string& extra : extraPaths)
    fs::create_symlink("../Imports/" + fs::path(extra).filename().string(),
                       elsewhere / fs::path(extra).filename());
  fs::create_directory_symlink(elsewhere, photos.library / std::string(PhotoLibrary::albumName));
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  EXPECT_EQ(PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions).moved, 2);
  EXPECT_EQ(countIn(elsewhere), 2u);
}

// An extra that another mover holds stays, with its line.
TEST_F(PhotoMoveTest, AnExtraAnotherMoverHoldsStaysWithItsLine) {
  makePairs(2);
  const platform::Descriptor otherMover(::open(extraPaths[0].c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(otherMover.get(), LOCK_EX | LOCK_NB), 0);
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(
      outcome.leftInPlace,
      std::vector<std::string>{extraPaths[0] + ": in use by another cleanup \u2014 not touched"});
  EXPECT_EQ(outcome.moved, 1);
  EXPECT_TRUE(fs::exists(extraPaths[0]));
  EXPECT_FALSE(fs::exists(extraPaths[1]));
}

// A photo to keep that another mover takes away after it was opened and before it was locked is
// looked at again once locked: its group is skipped, so the picture keeps a copy.
TEST_F(PhotoMoveTest, AKeeperMovedAwayBeforeItsLockSkipsItsGroup) {
  makePairs(2);
  static std::string keeper;
  static std::string away;
  keeper = keeperPaths[0];
  away = (photos.library / "Keep" / "taken.jpg").string();
  afterOpenForTests = [](const std::string& path) {
    if (path == keeper) fs::rename(keeper, away);
  };
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  afterOpenForTests = nullptr;
  EXPECT_EQ(outcome.skippedGroups, std::vector<int64_t>{1});
  EXPECT_TRUE(fs::exists(extraPaths[0]));
  EXPECT_FALSE(fs::exists(extraPaths[1]));
}

// An extra that is the group's photo to keep, under the keeper's id or its file under another id
// (a tampered or mismatched scan), is never planned: moving it would leave the group no copy.
TEST_F(PhotoMoveTest, AnExtraThatIsThePhotoToKeepIsNeverPlanned) {
  makePairs(1);
  struct Case {
    const char* name;
    void (*edit)(PhotoAsset& extra, const PhotoAsset& keeper);
  };
  const Case cases[] = {
      {"the keeper's file under another id",
       [](PhotoAsset& extra, const PhotoAsset& keeper) { extra.file = keeper.file; }},
      {"the keeper's id",
       [](PhotoAsset& extra, const PhotoAsset& keeper) { extra.id = keeper.id; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DeletionGroup> all = groups();
    c.edit(all[0].extras[0], all[0].keeper);
    bool asked = false;
    questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
    const PhotoLibrary::DeletionOutcome outcome =
        PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), all, questions);
    EXPECT_EQ(outcome.moved, 0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(fs::exists(keeperPaths[0]));
    EXPECT_TRUE(fs::exists(extraPaths[0]));
  }
}

// A move that cannot be written down first does not happen: the photo stays with the reason, and
// the Trash holds nothing for it.
TEST_F(PhotoMoveTest, AMoveRecordThatCannotBeWrittenLeavesThePhotoInPlace) {
  makePairs(2);
  const fs::path record = ZwilStore::defaultBase() / "photo-deletion.json";
  fs::create_directory(record);  // in the record's place: it cannot be created
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions);
  EXPECT_EQ(outcome.moved, 0);
  ASSERT_EQ(outcome.leftInPlace.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(outcome.leftInPlace[i],
              extraPaths[i] + ": Could not write " + record.string() + ": File exists");
    EXPECT_TRUE(fs::exists(extraPaths[i]));
  }
  EXPECT_EQ(countIn(trashFiles()), 0u);
  EXPECT_EQ(countIn(trashFiles().parent_path() / "info"), 0u);
}

// A photo on a network file system is never deleted: its Trash may not be the user's.
TEST_F(PhotoMoveTest, APhotoOnANetworkDriveIsPassedOver) {
  makePairs(1);
  const platform::MountTable mounts =
      platform::MountTable::parse(mountinfoWithNetworkAt(photos.library.string()));
  bool asked = false;
  questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(ZwilStore::defaultBase(), groups(), questions, {}, mounts);
  EXPECT_EQ(outcome.passedOver,
            std::vector<std::string>{extraPaths[0] + ": on a network drive without a Trash "
                                                     "\u2014 not touched"});
  EXPECT_EQ(outcome.moved, 0);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(fs::exists(extraPaths[0]));
}

}  // namespace
