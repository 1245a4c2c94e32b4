// Fault survival of a cleanup of 100 files: whatever goes wrong, every file stays at its place or
// lies in the Trash with a journal or a .trashinfo that leads it back, and undo plus the Trash's
// own restore bring every file home.
//
// The kill sweep runs the cleanup in a traced child and kills it (SIGKILL) at its k-th system
// call. By default it samples about 30 values of k; ZWIL_FAULT_STRIDE=1 kills at every one.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CleanFixtures.h"
#include "Platform/Descriptor.h"
#include "Platform/PathText.h"
#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/MountNamespace.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using namespace zwil;
using testing_support::locate;
using testing_support::TempHome;
using testing_support::Whereabouts;

namespace {

constexpr int kGroups = 100;

// Groups of two identical files (100 unless told): keep/NNN stays, copies/NNN goes. With
// `oneName`, every file is called IMG.jpg, in folders keep/NNN and copies/NNN.
struct Cleanup {
  ScanResult scan;
  std::map<std::string, std::string> files;  // path -> content

  explicit Cleanup(const fs::path& work, int count = kGroups, bool oneName = false) {
    std::vector<DupGroup> groups;
    for (int i = 0; i < count; ++i) {
      const std::string content = "content of file " + std::to_string(i);
      const std::string number = std::to_string(1000 + i);
      const fs::path name = oneName ? fs::path(number) / "IMG.jpg" : fs::path("IMG " + number + ".jpg");
      FileEntry keeper = testing_support::makeFile(work / "keep" / name, content);
      FileEntry other = testing_support::makeFile(work / "copies" / name, content);
      files[keeper.path] = content;
      files[other.path] = content;
      groups.push_back(testing_support::group(i + 1, keeper, {other}));
    }
    scan = testing_support::scanOf(std::move(groups));
  }
  const FileEntry& other(int i) const { return scan.groups[static_cast<size_t>(i)].others[0]; }
  const FileEntry& keeper(int i) const { return scan.groups[static_cast<size_t>(i)].keeper; }
};

std::string describe(const Whereabouts& w) {
  return std::to_string(w.inPlace) + " in place, " + std::to_string(w.byJournal) + " by journal, " +
         std::to_string(w.byTrashInfo) + " by .trashinfo only, " + std::to_string(w.lost.size()) + " lost" +
         (w.lost.empty() ? "" : " (first: " + w.lost[0] + ")");
}

// Undoes what the journals hold, then restores the rest from the Trash as a file manager would;
// afterwards every file must be home and the Trash empty. Returns a failure or "".
std::string bringEverythingBack(const std::map<std::string, std::string>& files, const ZwilStore& store) {
  while (true) {
    try {
      Cleaner::undoDetailed(std::nullopt, store);
    } catch (const ZwilError&) {
      break;
    }
  }
  testing_support::restoreFromTrashInfo();
  const Whereabouts after = locate(files, store);
  if (after.inPlace != static_cast<int>(files.size())) return "after restoring: " + describe(after);
  std::error_code ec;
  if (!fs::is_empty(testing_support::trashFiles(), ec) && !ec) return "the Trash still holds files";
  return "";
}

}  // namespace

// Faults a cleanup meets in ordinary use, each followed by the same checks.
TEST(CleanerFault, OrdinaryFaultsLoseNothing) {
  struct Case {
    const char* name;
    // Prepares the fault; returns what to put around the moves (nothing: the moves alone). May
    // edit the expected files.
    std::function<Cleaner::MoverWrapper(Cleanup&, const ZwilStore&)> arrange;
    bool unprivileged;  // runs in a child without root's rights
    int moved;          // files the cleanup leaves in the Trash
  };
  const Case cases[] = {
      {"the mover fails on one file",
       [](Cleanup& c, const ZwilStore&) -> Cleaner::MoverWrapper {
         const std::string refused = c.other(49).path;
         return
             [refused](const platform::TrashItem& item, const platform::Trash::BeforeMove& before,
                       const Cleaner::Trasher& system) {
               if (item.path == refused) throw ZwilError("refused.");
               return system(item, before).path;
             };
       },
       false, 99},
      {"the journal folder is not writable",
       [](Cleanup&, const ZwilStore& store) -> Cleaner::MoverWrapper {
         fs::create_directories(store.undoFolder());
         fs::permissions(store.undoFolder(), fs::perms::owner_read | fs::perms::owner_exec);
         return {};
       },
       true, 0},
      // The journal goes on through its open file and is written whole where it is at the end.
      {"the journal folder turns read-only at the 40th move",
       [](Cleanup&, const ZwilStore& store) -> Cleaner::MoverWrapper {
         fs::create_directories(store.undoFolder());
         auto calls = std::make_shared<int>(0);
         return [calls, &store](const platform::TrashItem& item,
                                const platform::Trash::BeforeMove& before,
                                const Cleaner::Trasher& system) {
           if (++*calls == 40)
             fs::permissions(store.undoFolder(), fs::perms::owner_read | fs::perms::owner_exec);
           return system(item, before).path;
         };
       },
       true, 100},
      {"a file changed between scan and cleanup",
       [](Cleanup& c, const ZwilStore&) -> Cleaner::MoverWrapper {
         testing_support::writeFile(c.other(29).path, "changed since");
         c.files[c.other(29).path] = "changed since";
         return {};
       },
       false, 99},
      {"a keeper was deleted",
       [](Cleanup& c, const ZwilStore&) -> Cleaner::MoverWrapper {
         fs::remove(c.keeper(19).path);
         c.files.erase(c.keeper(19).path);
         return {};
       },
       false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    Cleanup cleanup(home.work());
    const Cleaner::MoverWrapper mover = c.arrange(cleanup, store);
    if (c.unprivileged) {
      testing_support::handOver(home.root().string());
      testing_support::rescan(cleanup.scan);
    }
    const auto body = [&]() -> std::string {
      try {
        Cleaner::trash(cleanup.scan, {}, store, {}, mover);
      } catch (const ZwilError&) {
        // The journal faults stop the cleanup; what matters is where the files are.
      }
      const Whereabouts w = locate(cleanup.files, store);
      if (!w.lost.empty() || w.byTrashInfo != 0 || w.byJournal != c.moved) return describe(w);
      std::error_code ec;
      fs::permissions(store.undoFolder(), fs::perms::owner_all, fs::perm_options::add, ec);
      return bringEverythingBack(cleanup.files, store);
    };
    EXPECT_EQ(c.unprivileged ? testing_support::runAsUnprivileged(body) : body(), "");
  }
}

namespace {

// The number and result of a system call the traced child ended.
using SeenCall = std::function<void(long nr, long result)>;

// Runs `call` in a traced child. killAt > 0: SIGKILL at the entry of its killAt-th system call.
// `seen`, when given, hears of every system call as it ends. Returns the number of system calls
// the child entered, or -1 when tracing is refused.
long runTracedCall(const std::function<void()>& call, long killAt, const SeenCall& seen = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    try {
      call();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long entered = 0, nr = -1;
  bool inside = false;
  int pass = 0;
  while (true) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
    pass = 0;
    if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    if (!inside && ++entered == killAt) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    inside = !inside;
    __ptrace_syscall_info info {};
    if (seen && ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0) {
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) nr = static_cast<long>(info.entry.nr);
      if (info.op == PTRACE_SYSCALL_INFO_EXIT) seen(nr, static_cast<long>(info.exit.rval));
    }
  }
  return entered;
}

// Runs the cleanup in a traced child, as runTracedCall.
long runTraced(const Cleanup& cleanup, const ZwilStore& store, long killAt) {
  return runTracedCall([&] { Cleaner::trash(cleanup.scan, {}, store); }, killAt);
}

long leftoverTemporaries(const ZwilStore& store) {
  long n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(store.undoFolder(), ec))
    if (e.path().filename().string().rfind('.', 0) == 0) ++n;
  return n;
}

}  // namespace

TEST(CleanerFault, KilledAtAnySystemCallLosesNothing) {
  long total = 0;
  {
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const Cleanup cleanup(home.work());
    total = runTraced(cleanup, store, 0);
    if (total < 0) GTEST_SKIP() << "tracing is not permitted here";
    ASSERT_EQ(locate(cleanup.files, store).byJournal, kGroups);
  }
  long stride = total / 29 + 1;
  if (const char* s = std::getenv("ZWIL_FAULT_STRIDE")) stride = std::max(1L, std::atol(s));

  struct Figures {
    long runs = 0, lost = 0, files = 0, inPlace = 0, byJournal = 0, byTrashInfo = 0;
    long runsNeedingTrashInfo = 0, runsWithJournal = 0, orphanInfos = 0, temporaries = 0, failedRoundTrips = 0;
    long runsListingAnIdTwice = 0;
  } f;
  for (long k = 1; k <= total; k += stride) {
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const Cleanup cleanup(home.work());
    runTraced(cleanup, store, k);
    const Whereabouts w = locate(cleanup.files, store);
    EXPECT_TRUE(w.lost.empty()) << "killed at system call " << k << ": " << describe(w);
    // Only the move under way when the process died can be missing from the journal.
    EXPECT_LE(w.byTrashInfo, 1) << "killed at system call " << k;
    f.runs += 1;
    f.files += static_cast<long>(cleanup.files.size());
    f.lost += static_cast<long>(w.lost.size());
    f.inPlace += w.inPlace;
    f.byJournal += w.byJournal;
    f.byTrashInfo += w.byTrashInfo;
    f.runsNeedingTrashInfo += w.byTrashInfo > 0;
    f.runsWithJournal += !store.journals().empty();
    f.orphanInfos += w.orphanInfos;
    f.temporaries += leftoverTemporaries(store);
    std::set<std::string> ids;
    for (const auto& entry : store.journals())
      if (!ids.insert(entry.second.id).second) f.runsListingAnIdTwice += 1;
    EXPECT_EQ(f.runsListingAnIdTwice, 0) << "killed at system call " << k;
    const std::string back = bringEverythingBack(cleanup.files, store);
    EXPECT_EQ(back, "") << "killed at system call " << k;
    f.failedRoundTrips += !back.empty();
  }
  std::cout << "[ figures  ] cleanup of " << kGroups << " files: " << total << " system calls; killed at "
            << f.runs << " of them (every " << stride << ")\n"
            << "[ figures  ] files checked " << f.files << ": lost " << f.lost << ", in place " << f.inPlace
            << ", in the Trash by journal " << f.byJournal << ", by .trashinfo only " << f.byTrashInfo << "\n"
            << "[ figures  ] runs with a journal " << f.runsWithJournal << ", runs needing a .trashinfo "
            << f.runsNeedingTrashInfo << ", orphan .trashinfo files " << f.orphanInfos
            << ", leftover journal temporaries " << f.temporaries << " (runs where they list a journal twice "
            << f.runsListingAnIdTwice << "), failed round trips " << f.failedRoundTrips << "\n";
}

namespace {

// What befalls a traced cleanup right after its first file reached the Trash.
enum class AfterFirstMove {
  kill,          // SIGKILL: the file is there, nothing after it has run
  failNextLook,  // the next look at a file (fstatat or statx) fails with EIO
};

// Runs the cleanup in a traced child, with `fault` at the exit of its first renameat2 that
// succeeds (the call that moves a file into the Trash). Returns false when tracing is refused.
bool afterFirstMove(const Cleanup& cleanup, const ZwilStore& store, AfterFirstMove fault) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    try {
      Cleaner::trash(cleanup.scan, {}, store);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return false;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long nr = -1;
  bool moved = false, looked = false;
  int pass = 0;
  while (true) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
    pass = 0;
    if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return true;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) nr = static_cast<long>(info.entry.nr);
    if (info.op != PTRACE_SYSCALL_INFO_EXIT) continue;
    if (!moved && nr == SYS_renameat2 && info.exit.rval == 0) {
      moved = true;
      if (fault == AfterFirstMove::kill) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return true;
      }
    } else if (moved && !looked && (nr == SYS_newfstatat || nr == SYS_statx)) {
#if defined(__x86_64__)
      looked = true;
      user_regs_struct regs {};
      ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
      regs.rax = static_cast<unsigned long long>(-EIO);
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
#endif
    }
  }
}


// A cleanup of three files meets `fault` right after its first move: the journal names the
// `byJournal` files in the Trash, none needs its .trashinfo, and undo brings every one home.
void expectUndoableAfterFirstMove(AfterFirstMove fault, int byJournal) {
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const Cleanup cleanup(home.work(), 3);
  if (!afterFirstMove(cleanup, store, fault)) GTEST_SKIP() << "tracing is not permitted here";
  const Whereabouts w = locate(cleanup.files, store);
  ASSERT_EQ(w.byJournal, byJournal) << describe(w);
  EXPECT_EQ(w.byTrashInfo, 0);
  EXPECT_EQ(w.inPlace, 6 - byJournal);
  const testing_support::UndoBrief undone = testing_support::undoBrief(store);
  EXPECT_EQ(undone, (testing_support::UndoBrief{byJournal, {}}));
  EXPECT_EQ(locate(cleanup.files, store).inPlace, 6);
}

}  // namespace

// A cleanup killed right after its first file reached the Trash: the journal already names that
// file, so undo brings it back (the Trash's own restore is not needed).
TEST(CleanerFault, KilledDuringTheFirstMoveUndoBringsItBack) {
  expectUndoableAfterFirstMove(AfterFirstMove::kill, 1);
}

// A file that reached the Trash but cannot be looked at there is moved: the journal keeps its
// record, so undo brings it back with the others.
TEST(CleanerFault, AnArrivalThatCannotBeLookedAtCountsAsMoved) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the failed look is injected on x86-64 only";
#endif
  expectUndoableAfterFirstMove(AfterFirstMove::failNextLook, 3);
}

// The journal reaches the disk before the first file moves into the Trash, and afterwards at
// least whenever the moves made since its last flush reach a 32nd of those before it (a power
// loss takes at most that share out of the journal; their .trashinfo files still lead back).
TEST(CleanerFault, JournalIsFlushedBeforeTheFirstMoveAndThenInBatches) {
  constexpr int kFiles = 300;
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const Cleanup cleanup(home.work(), kFiles);
  long moves = 0, flushes = 0, flushedMoves = -1, worst = 0;
  std::string fault;
  const long calls = runTracedCall([&] { Cleaner::trash(cleanup.scan, {}, store); }, 0,
                                   [&](long nr, long result) {
                                     if (result != 0) return;
                                     if (nr == SYS_fdatasync) {
                                       flushes += 1;
                                       flushedMoves = moves;
                                     } else if (nr == SYS_renameat2 && moves < kFiles) {
                                       // The move's own record was flushed before it or not.
                                       if (flushedMoves < 0 && fault.empty()) fault = "move 1 came before any flush";
                                       const long unflushed = moves - flushedMoves;
                                       const long allowed = std::max(1L, (flushedMoves + 1) / 32);
                                       worst = std::max(worst, unflushed);
                                       if (unflushed >= allowed && fault.empty())
                                         fault = "move " + std::to_string(moves + 1) + " with " +
                                                 std::to_string(unflushed) + " moves unflushed";
                                       moves += 1;
                                     }
                                   });
  if (calls < 0) GTEST_SKIP() << "tracing is not permitted here";
  ASSERT_EQ(locate(cleanup.files, store).byJournal, kFiles);
  EXPECT_EQ(moves, kFiles);
  EXPECT_EQ(fault, "");
  // Batched: far fewer flushes than moves.
  EXPECT_LT(flushes, kFiles / 2);
  std::cout << "[ figures  ] " << kFiles << " moves, " << flushes << " flushes, at most " << worst
            << " moves unflushed\n";
}

namespace {

// The system calls per file that a traced cleanup of `large` files needs beyond one of `small`
// (Cleanup's files, `oneName` as there); -1 when tracing is refused. `first` receives the calls
// per file of the small one. Every file must reach the Trash under a name of its own.
long callsPerFile(int small, int large, bool oneName, long& first) {
  long calls[2] = {0, 0};
  const int sizes[2] = {small, large};
  for (int i = 0; i < 2; ++i) {
    TempHome home;
    const ZwilStore store(ZwilStore::defaultBase());
    const Cleanup cleanup(home.work(), sizes[i], oneName);
    calls[i] = runTraced(cleanup, store, 0);
    if (calls[i] < 0) return -1;
    EXPECT_EQ(locate(cleanup.files, store).byJournal, sizes[i]);
    std::set<std::string> names;
    for (const auto& entry : store.journals())
      for (const auto& m : entry.second.moves) names.insert(m.trashed);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(sizes[i]));
  }
  first = calls[0] / small;
  return (calls[1] - calls[0]) / (large - small);
}

}  // namespace

// Every file costs a few system calls of its own, whatever the length of the cleanup: the mount
// table and the Trash folders are looked at once per cleanup, not once per file.
TEST(CleanerFault, SystemCallsPerFileDoNotIncludeTheMountTable) {
  long first = 0;
  const long perFile = callsPerFile(50, 150, false, first);
  if (perFile < 0) GTEST_SKIP() << "tracing is not permitted here";
  std::cout << "[ figures  ] system calls per file moved: " << perFile << "\n";
  // Reading the mount table alone costs five calls (open, fstat, reads, close), twice per file
  // before; one move needs about 20 with its journal rewrite, and the look at its group's keeper
  // after it two more.
  EXPECT_LE(perFile, 26);
}

// Thousands of files of one name: each Trash name costs one look, so the calls per file stay
// as few for the thousandth as for the first hundred, and every file gets a name of its own.
TEST(CleanerFault, TrashNamesForFilesOfOneNameCostOneLookEach) {
  long first = 0;
  const long perFile = callsPerFile(100, 1500, true, first);
  if (perFile < 0) GTEST_SKIP() << "tracing is not permitted here";
  std::cout << "[ figures  ] system calls per file of one name: " << first
            << " over the first 100, " << perFile << " over the next 1400\n";
  // A look at every name taken before would add two calls per earlier file.
  EXPECT_LE(perFile, first + 2);
}

// The Trash emptied while files move into it: an emptier that lists info/ and files/ and deletes
// the .trashinfo files whose items are not there yet (they arrive a moment later) strikes between
// every two system calls of the cleanup. Every item that reaches files/ still has its .trashinfo
// (else no file manager shows it and undo cannot find it), and undo brings every file home.
TEST(CleanerFault, EmptyingTheTrashDuringACleanupLeavesNoItemWithoutItsTrashInfo) {
  constexpr int kFiles = 20;
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const Cleanup cleanup(home.work(), kFiles);
  const fs::path trash = platform::homeTrashDir();
  int emptied = 0;
  const auto emptier = [&](long, long) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(trash / "info", ec)) {
      const std::string name = e.path().filename().string();
      const std::string item = name.substr(0, name.size() - std::string(".trashinfo").size());
      if (!testing_support::there(trash / "files" / item) && fs::remove(e.path(), ec)) ++emptied;
    }
  };
  if (runTracedCall([&] { Cleaner::trash(cleanup.scan, {}, store); }, 0, emptier) < 0)
    GTEST_SKIP() << "tracing is not permitted here";
  EXPECT_GE(emptied, kFiles);
  std::error_code ec;
  int withoutInfo = 0;
  for (const auto& e : fs::directory_iterator(trash / "files", ec))
    if (!fs::exists(trash / "info" / (e.path().filename().string() + ".trashinfo"))) ++withoutInfo;
  EXPECT_EQ(withoutInfo, 0);
  const Whereabouts w = locate(cleanup.files, store);
  EXPECT_EQ(w.byJournal, kFiles) << describe(w);
  EXPECT_EQ(testing_support::undoBrief(store), (testing_support::UndoBrief{kFiles, {}}));
  EXPECT_EQ(locate(cleanup.files, store).inPlace, 2 * kFiles);
}

// An emptier that took the .trashinfo files when the last file had moved in, and takes the items
// a moment later, after the cleanup wrote the .trashinfo files again: none is left without its
// item.
TEST(CleanerFault, AnEmptyingThatTakesTheItemsLastLeavesNoTrashInfoBehind) {
  constexpr int kFiles = 10;
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const Cleanup cleanup(home.work(), kFiles);
  const fs::path trash = platform::homeTrashDir();
  const auto removeAll = [](const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
  };
  int moved = 0;
  bool infosTaken = false, itemsTaken = false;
  const auto emptier = [&](long nr, long result) {
    if (nr == SYS_renameat2 && result == 0) {
      ++moved;
    } else if (moved == kFiles && !infosTaken) {
      removeAll(trash / "info");
      infosTaken = true;
    } else if (infosTaken && !itemsTaken && (nr == SYS_clock_nanosleep || nr == SYS_nanosleep)) {
      removeAll(trash / "files");
      itemsTaken = true;
    }
  };
  if (runTracedCall([&] { Cleaner::trash(cleanup.scan, {}, store); }, 0, emptier) < 0)
    GTEST_SKIP() << "tracing is not permitted here";
  ASSERT_TRUE(infosTaken);
  if (!itemsTaken) removeAll(trash / "files");
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(trash / "info", ec));
}

// The cleanup's last look at what it moved (a .trashinfo an emptier took is written again and
// watched while the emptier is at work) ends before it lets go of the data folder: whoever takes
// the lock next finds the Trash settled, and what it does there is no longer watched.
TEST(CleanerFault, TheLastLookAtTheTrashEndsBeforeTheLockGoes) {
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const FileEntry keeper = testing_support::makeFile(home.work() / "k", "same");
  const FileEntry copy = testing_support::makeFile(home.work() / "c", "same");
  const fs::path trash = platform::homeTrashDir();
  std::thread next;
  bool settledAtLock = false;
  const Cleaner::MoverWrapper takeTheInfo = [&](const platform::TrashItem& item,
                                                const platform::Trash::BeforeMove& before,
                                                const Cleaner::Trasher& system) {
    platform::Trashed trashed = system(item, before);
    // An emptier took the .trashinfo as the item arrived; the next mover waits for the lock and,
    // once it has it, empties the Trash of the item too.
    fs::remove(trash / "info/c.trashinfo");
    next = std::thread([&] {
      const DataFolder::ChangeLock lock(store.base, {});
      settledAtLock = fs::exists(trash / "info/c.trashinfo");
      fs::remove(trash / "files/c");
    });
    return trashed;
  };
  const Cleaner::Outcome outcome =
      Cleaner::trash(testing_support::scanOf({testing_support::group(1, keeper, {copy})}), {},
                     store, {}, takeTheInfo);
  next.join();
  EXPECT_EQ(outcome.moved, 1);
  EXPECT_TRUE(settledAtLock);
  // Written again while the lock was held, and not watched once it went: it stays, naming an item
  // that the emptier took afterwards (harmless; the file manager lists nothing for it).
  EXPECT_TRUE(fs::exists(trash / "info/c.trashinfo"));
}

// A cleanup or an undo killed at any system call, then undone: every file is home and the Trash
// holds nothing, not even a .trashinfo naming a file that never moved or came back.
TEST(CleanerFault, KilledCleanupOrUndoLeavesNoStrayTrashInfo) {
  constexpr int kFiles = 20;
  struct Case {
    const char* name;
    bool killUndo;  // else the cleanup is killed
  };
  for (const Case c : {Case{"cleanup killed", false}, Case{"undo killed", true}}) {
    SCOPED_TRACE(c.name);
    const auto killed = [&](const Cleanup& cleanup, const ZwilStore& store, long killAt) {
      if (!c.killUndo) return runTraced(cleanup, store, killAt);
      Cleaner::trash(cleanup.scan, {}, store);
      return runTracedCall([&] { Cleaner::undoDetailed(std::nullopt, store); }, killAt);
    };
    long total = 0;
    {
      TempHome home;
      const ZwilStore store(ZwilStore::defaultBase());
      total = killed(Cleanup(home.work(), kFiles), store, 0);
      if (total < 0) GTEST_SKIP() << "tracing is not permitted here";
    }
    long stride = total / 40 + 1;
    if (const char* s = std::getenv("ZWIL_FAULT_STRIDE")) stride = std::max(1L, std::atol(s));
    for (long k = 1; k <= total; k += stride) {
      TempHome home;
      const ZwilStore store(ZwilStore::defaultBase());
      const Cleanup cleanup(home.work(), kFiles);
      killed(cleanup, store, k);
      try {
        Cleaner::undoDetailed(std::nullopt, store);
      } catch (const ZwilError&) {
        // Nothing had been recorded yet.
      }
      const Whereabouts w = locate(cleanup.files, store);
      EXPECT_EQ(w.inPlace, 2 * kFiles) << "killed at system call " << k << ": " << describe(w);
      const fs::path trash = platform::homeTrashDir();
      std::error_code ec;
      EXPECT_TRUE(fs::is_empty(trash / "files", ec) || ec) << "killed at system call " << k;
      EXPECT_TRUE(fs::is_empty(trash / "info", ec) || ec) << "killed at system call " << k;
    }
  }
}

// A journal that finds its disk full stops the cleanup with the store's error; the journal holds
// every move made (and says so: it did not end early), and undo brings them all back. The data
// folder is a small tmpfs in a mount namespace of a child.
TEST(CleanerFault, FullDiskStopsTheCleanupAndUndoBringsEveryMoveBack) {
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const Cleanup cleanup(home.work(), 400);
  fs::create_directories(store.base);
  const std::string result = testing_support::runInMountNamespace([&]() -> std::string {
    if (::mount("tmpfs", store.base.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
      return std::string("cannot mount: ") + std::strerror(errno);
    std::string message;
    try {
      Cleaner::trash(cleanup.scan, {}, store);
      return "the cleanup did not stop";
    } catch (const ZwilError& e) {
      message = e.what();
    }
    const auto journals = store.journals();
    if (journals.size() != 1) return "journals: " + std::to_string(journals.size());
    const CleanupJournal& journal = journals[0].second;
    const std::string expected =
        "Could not write " + (store.undoFolder() / (journal.id + ".json")).string() +
        ": No space left on device. Cleanup stopped after " + std::to_string(journal.moves.size()) +
        " file(s); undo " + journal.id + " puts them back.";
    if (message != expected) return "message: " + message + "\nexpected: " + expected;
    if (journal.moves.empty() || journal.moves.size() >= 400)
      return "moves: " + std::to_string(journal.moves.size());
    // It lists every move made, so it did not end early: its list is closed where it stopped,
    // unless the disk had not one byte left after the last move's record (a page boundary).
    const auto length = fs::file_size(store.undoFolder() / (journal.id + ".json"));
    if (journal.endedEarly && length % static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE)) != 0)
      return "called ended early though it lists every move";
    const Whereabouts w = locate(cleanup.files, store);
    if (!w.lost.empty() || w.byTrashInfo != 0 ||
        w.byJournal != static_cast<int>(journal.moves.size()))
      return describe(w);
    const testing_support::UndoBrief undone = testing_support::undoBrief(store);
    if (undone.restored != static_cast<int64_t>(journal.moves.size()) || !undone.problems.empty())
      return "undo restored " + std::to_string(undone.restored);
    const Whereabouts after = locate(cleanup.files, store);
    return after.inPlace == 800 ? "" : "after undo: " + describe(after);
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(result, "");
}

namespace {

// One round of the sweep below, in a fresh home: the cleanup's last record ends `before` bytes
// before a page boundary of the journal, and the disk is full from then on. With `asUser` (for
// root) the cleanup and undo run without root's rights. Returns a failure or "".
std::string fullDiskAtTheEnd(std::size_t before, bool asUser) {
  TempHome home;
  const ZwilStore store(ZwilStore::defaultBase());
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Fillers take the journal near the chosen end; one closer, whose record is exactly as long as
  // what is left, takes it there. Closer i's record is i bytes longer than closer 0's.
  constexpr int kFillers = 60, kClosers = 320;
  std::vector<DupGroup> groups;
  std::map<std::string, std::string> files;
  std::map<std::string, FileEntry> entries;
  std::set<std::string> closers;
  std::string firstCloser;  // the shortest
  for (int i = 0; i < kFillers + kClosers; ++i) {
    const std::string content = "content " + std::to_string(i);
    const bool closer = i >= kFillers;
    const int c = i - kFillers;
    const fs::path other =
        closer ? home.work() / ("c" + std::string(c % 2, 'x')) /
                     ("n" + std::string(static_cast<std::size_t>(c / 2), 'y') + ".jpg")
               : home.work() / "fill" / ("IMG " + std::to_string(1000 + i) + ".jpg");
    const FileEntry keeper =
        testing_support::makeFile(home.work() / "keep" / std::to_string(i), content);
    const FileEntry moved = testing_support::makeFile(other, content);
    files[keeper.path] = content;
    files[moved.path] = content;
    entries[moved.path] = moved;
    if (closer) closers.insert(moved.path);
    if (c == 0) firstCloser = moved.path;
    groups.push_back(testing_support::group(i + 1, keeper, {moved}));
  }
  ScanResult scan = testing_support::scanOf(std::move(groups));
  fs::create_directories(store.base);
  if (::mount("tmpfs", store.base.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
    return std::string("cannot mount: ") + std::strerror(errno);
  const fs::path filler = store.base / "filler";
  if (asUser) {
    testing_support::handOver(home.root().string());
    testing_support::rescan(scan);
  }
  const auto check = [&]() -> std::string {
    // The record a file's move adds to the journal, as the cleaner writes it.
    const auto recordLength = [&](const platform::TrashItem& item) {
      const FileEntry& e = entries.at(item.path);
      const std::string trashed =
          (fs::path(platform::homeTrashDir()) / "files" / item.name).string();
      return 1 + codec::moveRecord({e.path, trashed, e.size, e.device, e.inode}).size();
    };
    const auto journalLength = [&]() -> std::size_t {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(store.undoFolder(), ec))
        return fs::file_size(e.path());
      return 0;
    };
    const std::size_t closerBase =
        recordLength({-1, platform::lastName(firstCloser), firstCloser, 0, 0});
    std::size_t target = 0;
    bool fillersDone = false, closed = false;
    std::string problem;
    const Cleaner::MoverWrapper mover = [&](const platform::TrashItem& item,
                                            const platform::Trash::BeforeMove& beforeMove,
                                            const Cleaner::Trasher& system) -> std::string {
      const std::size_t length = journalLength();
      if (length == 0) return system(item, beforeMove).path;  // the first move makes the journal
      if (target == 0) {
        // The first boundary that leaves room for the shortest closer.
        const std::size_t boundary = (length + closerBase + before) / page * page + page;
        target = boundary - before;
      }
      const std::size_t record = recordLength(item);
      bool take = false;
      if (closed) {
        take = false;
      } else if (!closers.count(item.path)) {
        fillersDone = fillersDone || length + record + closerBase > target;
        take = !fillersDone;
      } else {
        take = length + record == target;
      }
      if (!take) throw ZwilError("left for the sweep.");
      std::string trashed = system(item, beforeMove).path;
      if (closers.count(item.path)) {
        closed = true;
        if (journalLength() != target)
          problem = "the journal ends at " + std::to_string(journalLength());
        // The disk is full from here on: every page is taken.
        const platform::Descriptor fd(::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const std::string chunk(page, 'f');
        while (::write(fd.get(), chunk.data(), chunk.size()) > 0) {
        }
      }
      return trashed;
    };
    std::string stop;
    std::optional<CleanupJournal> made;
    try {
      made = Cleaner::trash(scan, {}, store, {}, mover).journal;
    } catch (const ZwilError& e) {
      stop = e.what();
    }
    if (!problem.empty()) return problem;
    if (!closed)
      return "no closer fitted (closers start at " + std::to_string(closerBase) + " bytes)";
    fs::remove(filler);
    std::string result;
    const auto journals = store.journals();
    if (journals.size() != 1) {
      result = "journals listed: " + std::to_string(journals.size()) + " (" + stop + ")";
    } else {
      const CleanupJournal& journal = journals[0].second;
      if (!stop.empty() &&
          stop.find("undo " + journal.id + " puts them back.") == std::string::npos)
        result = "stop: " + stop;
      const testing_support::UndoBrief undone = testing_support::undoBrief(store, journal.id);
      if (undone.restored != static_cast<int64_t>(journal.moves.size()) || !undone.problems.empty())
        result = "undo restored " + std::to_string(undone.restored) + " of " +
                 std::to_string(journal.moves.size());
    }
    const Whereabouts after = locate(files, store);
    if (result.empty() && after.inPlace != static_cast<int>(files.size()))
      result = "after undo: " + describe(after);
    return result;
  };
  const std::string result = asUser ? testing_support::runAsUnprivileged(check) : check();
  ::umount2(store.base.c_str(), MNT_DETACH);
  return result;
}

// The swept ends of the last record, each checked; the failures joined.
std::string sweepFullDiskAtTheEnd(bool asUser) {
  std::string failures;
  for (std::size_t before = 0; before <= 17; ++before) {
    const std::string failure = fullDiskAtTheEnd(before, asUser);
    if (!failure.empty())
      failures += "record ending " + std::to_string(before) +
                  " bytes before a page boundary: " + failure + "\n";
  }
  return failures;
}

}  // namespace

// A disk that fills up just as the cleanup ends: the journal cannot be copied whole, and its
// closing text, written where it is, breaks off where the disk has no page for it. Swept over
// every end of the last record from 17 bytes before a page boundary to the boundary: once space
// is freed, undo brings every file home. The data folder is a tmpfs in a mount namespace of a
// child; as root the sweep runs again with the cleanup and undo in an ordinary user's child.
TEST(CleanerFault, FullDiskAtTheEndLeavesAJournalThatUndoBringsBack) {
  const std::string result =
      testing_support::runInMountNamespace([] { return sweepFullDiskAtTheEnd(false); });
  if (result == "skip") GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(result, "");
  if (::geteuid() != 0) return;
  // A mount namespace without a user namespace of its own, so the user keeps its real ids.
  const std::string asUser = testing_support::runInChild([]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "skip";
    return sweepFullDiskAtTheEnd(true);
  });
  if (asUser != "skip") {
    EXPECT_EQ(asUser, "") << "as an ordinary user";
  }
}
