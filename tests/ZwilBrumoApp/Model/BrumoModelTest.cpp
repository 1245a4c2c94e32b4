// What the model shows when the application starts: options, folders, latest scan, history.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "support/AsUser.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::DupGroup;

class BrumoModelTest : public AppTest {};

TEST_F(BrumoModelTest, NothingSavedStartsEmptyWithDefaultOptions) {
  auto model = makeModel();
  EXPECT_TRUE(model->session().folders().empty());
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_TRUE(model->cleanup().history().empty());
  EXPECT_TRUE(model->session().similar());
  EXPECT_EQ(model->session().minSizeMB(), 0.0);
  EXPECT_EQ(model->session().savedFolders(), "");
  EXPECT_FALSE(model->cleanup().toast());
  EXPECT_FALSE(model->scanSession().scanning());
}

TEST_F(BrumoModelTest, SavedFoldersAreRestoredWithoutTheMissingAndTheEmptyPieces) {
  const std::string a = folder("a"), b = folder("b"), gone = (home.work() / "gone").string();
  const struct {
    const char* name;
    std::string saved;
    std::vector<std::string> folders;
  } cases[] = {
      {"plain", a + "\n" + b, {a, b}},
      {"deleted folder", a + "\n" + gone + "\n" + b, {a, b}},
      {"two line feeds in a row", a + "\n\n" + b, {a, b}},
      {"line feed at the end", a + "\n", {a}},
      {"only line feeds", "\n\n", {}},
  };
  for (const auto& c : cases) {
    saveFoldersText(c.saved);
    auto model = makeModel();
    EXPECT_EQ(model->session().folders(), c.folders) << c.name;
    // Restoring never rewrites the saved list.
    EXPECT_EQ(model->session().savedFolders(), c.saved) << c.name;
  }
}

TEST_F(BrumoModelTest, DeletedSavedFolderStaysSavedUntilTheListChanges) {
  const std::string a = folder("a"), gone = folder("gone"), c = folder("c");
  saveFoldersText(a + "\n" + gone);
  fs::remove(gone);
  auto model = makeModel();
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{a}));
  EXPECT_EQ(model->session().savedFolders(), a + "\n" + gone);
  model->session().setFolders({c});
  EXPECT_EQ(model->session().savedFolders(), a + "\n" + c);
}

TEST_F(BrumoModelTest, LatestScanIsShownWithTheExtrasOfIdenticalGroupsTicked) {
  const std::string root = folder("photos");
  auto a1 = file("photos/a1", "aa"), a2 = file("photos/a2", "aa");
  auto b1 = file("photos/b1", "bbb"), b2 = file("photos/b2", "bbb"), b3 = file("photos/b3", "bbb");
  auto s1 = file("photos/s1.jpg", "s1"), s2 = file("photos/s2.jpg", "s22"), s3 = file("photos/s3.jpg", "s333");
  store().save(scanOf({group(1, a1, {a2}), group(2, b1, {b2, b3}),
                       group(3, s1, {s2, s3}, DupGroup::Kind::similar)},
                      {root}));
  auto model = makeModel();
  ASSERT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().result()->groups.size(), 3u);
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{a2.path, b2.path, b3.path}));
  // No saved folders: the scan's roots that still exist become the folders, unsaved.
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{root}));
  EXPECT_EQ(model->session().savedFolders(), "");
}

TEST_F(BrumoModelTest, FoldersOfTheLatestScanOnlyFillAnEmptyList) {
  const std::string saved = folder("saved"), scanned = folder("scanned");
  const std::string goneRoot = (home.work() / "gone").string();
  auto x1 = file("scanned/x1", "xx"), x2 = file("scanned/x2", "xx");
  const struct {
    const char* name;
    std::string savedText;
    std::vector<std::string> roots;
    std::vector<std::string> folders;
  } cases[] = {
      {"saved folders win", saved, {scanned}, {saved}},
      {"roots that exist, in the scan's order", "", {goneRoot, scanned}, {scanned}},
      {"no root exists any more", "", {goneRoot}, {}},
  };
  for (const auto& c : cases) {
    saveFoldersText(c.savedText);
    store().save(scanOf({group(1, x1, {x2})}, c.roots));
    auto model = makeModel();
    EXPECT_TRUE(model->scanSession().result()) << c.name;
    EXPECT_EQ(model->session().folders(), c.folders) << c.name;
    EXPECT_EQ(model->session().savedFolders(), c.savedText) << c.name;
  }
}

TEST_F(BrumoModelTest, DamagedFilesInTheDataFolderAreSkipped) {
  auto x1 = file("x1", "xx"), x2 = file("x2", "xx");
  zwil::ScanResult older = scanOf({group(1, x1, {x2})});
  older.created = zwil::dateFromMillis(1000.0);
  store().save(older);
  // A newer scan file that does not decode, and a journal that does not either.
  writeFile(store().scansFolder() / "zzz-newest.json", "{\"id\": \"zzz\", \"created\": 9e12, \"gro");
  writeFile(store().undoFolder() / "broken.json", "not json");
  // A cleanup from before the scan, so the scan is still the one to show.
  zwil::CleanupJournal journal;
  journal.created = zwil::dateFromMillis(500.0);
  zwil::CleanupMove move;
  move.original = x2.path;
  move.trashed = x2.path + ".trashed";
  move.size = 2;
  journal.moves.push_back(move);
  store().record(journal);

  auto model = makeModel();
  ASSERT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().result()->id, older.id);
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_EQ(model->cleanup().history()[0].id, journal.id);
}

// A cleanup whose journal was cut in its header is not in the history, so the window starts on
// the scan it cleaned: a file that is no longer at its path is not offered again, and a group
// left without a copy to move or without its keeper is not shown.
TEST_F(BrumoModelTest, TheStartOffersNoFileThatIsNoLongerAtItsPath) {
  auto k = file("k", "kk"), x = file("x", "kk"), y = file("y", "kk");
  auto a = file("a", "aaa"), b = file("b", "aaa");
  auto c = file("c", "cccc"), d = file("d", "cccc");
  const zwil::ScanResult scan = scanOf({group(1, k, {x, y}), group(2, a, {b}), group(3, c, {d})});
  store().save(scan);
  zwil::CleanOptions options;
  options.groupIDs = std::set<int64_t>{1, 2};
  options.skipPaths = {y.path};
  const zwil::Cleaner::Outcome cleaned = zwil::Cleaner::trash(scan, options, store());
  ASSERT_EQ(cleaned.moved, 2);
  const fs::path journal = store().undoFolder() / (cleaned.journal->id + ".json");
  writeFile(journal, readFile(journal).substr(0, 12));
  fs::remove(c.path);  // a keeper gone by other hands

  auto model = loaded(makeModel());
  EXPECT_TRUE(model->cleanup().history().empty());
  ASSERT_TRUE(model->scanSession().result());
  ASSERT_EQ(model->scanSession().result()->groups.size(), 1u);
  const DupGroup& shown = model->scanSession().result()->groups[0];
  EXPECT_EQ(shown.id, 1);
  EXPECT_EQ(shown.keeper.path, k.path);
  ASSERT_EQ(shown.others.size(), 1u);
  EXPECT_EQ(shown.others[0].path, y.path);
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{y.path}));
}

// The start drops only what is no longer at its path: a file it cannot look at (in a folder the
// user may not search now) may well be there, and is still offered with its group.
TEST_F(BrumoModelTest, TheStartKeepsAFileItCannotLookAt) {
  const auto k = file("k", "kk"), x = file("locked/x", "kk"), y = file("y", "kk");
  const auto gone = file("gone", "kk");
  zwil::ScanResult scan = scanOf({group(1, k, {x, y, gone})});
  fs::remove(gone.path);
  handOver(home.root().string());
  const std::string result = runAsUnprivileged([&]() -> std::string {
    fs::permissions(fs::path(x.path).parent_path(), fs::perms::none);
    zwil::ScanSession::dropMissingFiles(scan);
    if (scan.groups.size() != 1) return "the group was dropped";
    std::string offered;
    for (const zwil::FileEntry& other : scan.groups[0].others) offered += other.path + " ";
    return offered == x.path + " " + y.path + " " ? "" : "offered: " + offered;
  });
  EXPECT_EQ(result, "");
}

TEST_F(BrumoModelTest, OptionsLiveInTheSettingsFileUnderTheApplicationIdentifier) {
  {
    auto model = makeModel();
    model->session().setSimilar(false);
    model->session().setMinSizeMB(0.5);
    model->session().setFolders({folder("kept")});
  }
  const fs::path file = home.root() / "home/.config/app.velmora.zwilbrumo/ZwilBrumo.conf";
  ASSERT_TRUE(fs::exists(file));
  QSettings settings(QString::fromStdString(file.string()), QSettings::NativeFormat);
  EXPECT_FALSE(settings.value("similar").toBool());
  EXPECT_EQ(settings.value("minSizeMB").toDouble(), 0.5);
  EXPECT_EQ(settings.value("savedFolders").toString().toStdString(), folder("kept"));

  auto again = makeModel();
  EXPECT_FALSE(again->session().similar());
  EXPECT_EQ(again->session().minSizeMB(), 0.5);
  EXPECT_EQ(again->session().folders(), (std::vector<std::string>{folder("kept")}));
}

TEST_F(BrumoModelTest, TheHistoryArrivesAfterTheModelIsMadeAndAnEarlierScanKeepsItsPlace) {
  auto x1 = file("x1", "xx"), x2 = file("x2", "xx");
  zwil::ScanResult saved = scanOf({group(1, x1, {x2})});
  saved.created = zwil::dateFromMillis(1000.0);
  store().save(saved);
  zwil::CleanupJournal journal;
  journal.created = zwil::dateFromMillis(500.0);
  store().record(journal);

  // The read runs on a worker and answers through the event loop, which has not turned yet.
  auto model = std::make_unique<zwil::BrumoModel>(answers.prompts());
  EXPECT_FALSE(model->restored());
  EXPECT_TRUE(model->cleanup().history().empty());
  EXPECT_FALSE(model->scanSession().result());
  int historyChanges = 0, resultChanges = 0;
  QObject::connect(&model->cleanup(), &zwil::CleanupController::historyChanged, [&] { ++historyChanges; });
  QObject::connect(&model->scanSession(), &zwil::ScanSession::resultChanged, [&] { ++resultChanges; });
  model = loaded(std::move(model));
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_EQ(model->cleanup().history()[0].id, journal.id);
  ASSERT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().result()->id, saved.id);
  EXPECT_EQ(historyChanges, 1);
  EXPECT_EQ(resultChanges, 1);

  // A scan started before the read arrives is not replaced by the saved one.
  auto scanning = std::make_unique<zwil::BrumoModel>(answers.prompts());
  scanning->session().setFolders({folder("picked")});
  bool savedShown = false;
  // By its address: `loaded` holds the model while it waits, and the scan may end meanwhile.
  const zwil::ScanSession* watched = &scanning->scanSession();
  QObject::connect(&scanning->scanSession(), &zwil::ScanSession::resultChanged,
                   [&savedShown, &saved, watched] {
                     savedShown = savedShown ||
                                  (watched->result() && watched->result()->id == saved.id);
  });
  scanning->scan();
  ASSERT_TRUE(scanning->scanSession().scanning());
  scanning = loaded(std::move(scanning));
  ASSERT_TRUE(waitUntil([&] { return !scanning->scanSession().scanning(); }));
  ASSERT_TRUE(scanning->scanSession().result());
  EXPECT_FALSE(savedShown);
  EXPECT_EQ(scanning->scanSession().result()->roots, (std::vector<std::string>{folder("picked")}));
}

// Smart Clean puts back the default selection (the extras of identical groups) over a hand-made
// one, then asks for the cleanup: a no leaves every file in place, a yes moves that selection.
TEST_F(BrumoModelTest, SmartCleanTicksTheDefaultSelectionThenAsksForTheCleanup) {
  auto nothingShown = makeModel();
  nothingShown->smartClean();
  settle();
  EXPECT_TRUE(answers.asked.empty());
  nothingShown.reset();

  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto p1 = file("keep/p.jpg", "photo-one"), p2 = file("copies/p.jpg", "photo-two!");
  auto model = showing(scanOf({group(1, a1, {a2}), group(2, p1, {p2}, DupGroup::Kind::similar)}));
  zwil::ScanSession& scan = model->scanSession();
  const auto handMade = [&] {
    const std::vector<zwil::DupGroup>& groups = scan.result()->groups;
    scan.toggle(groups[0].others[0], groups[0]);
    scan.toggle(groups[1].others[0], groups[1]);
    ASSERT_EQ(scan.remove(), (std::set<std::string>{p2.path}));
  };

  handMade();
  answers.confirm = false;
  model->smartClean();
  finish(*model);
  EXPECT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(scan.remove(), (std::set<std::string>{a2.path}));
  EXPECT_TRUE(fs::exists(a2.path));

  handMade();
  answers.confirm = true;
  model->smartClean();
  finish(*model);
  EXPECT_EQ(answers.asked.size(), 2u);
  EXPECT_FALSE(fs::exists(a2.path));
  EXPECT_TRUE(fs::exists(p2.path));
  EXPECT_EQ(inTrash(), 1u);
}

TEST_F(BrumoModelTest, OptionsWrittenByAnotherProgramAreSeenAtTheNextRead) {
  auto model = makeModel();
  EXPECT_TRUE(model->session().similar());
  EXPECT_EQ(model->session().minSizeMB(), 0.0);
  // Another program (the tool, or a second window) writes the file.
  {
    QSettings other(QString::fromStdString(zwil::AppOptions::settingsFile()),
                    QSettings::NativeFormat);
    other.setValue("similar", false);
    other.setValue("minSizeMB", 2.5);
    other.setValue("savedFolders", QString::fromStdString(folder("elsewhere")));
    other.sync();
  }
  EXPECT_FALSE(model->session().similar());
  EXPECT_EQ(model->session().minSizeMB(), 2.5);
  EXPECT_EQ(model->session().savedFolders(), folder("elsewhere"));
  // And the model's own writes are read back at once.
  model->session().setMinSizeMB(1.0);
  EXPECT_EQ(model->session().minSizeMB(), 1.0);
  EXPECT_FALSE(model->session().similar());
}

// On a home that answers slowly the start does not wait for the options file: it is read on a
// worker, and the model reads as the defaults until it arrives. A FIFO stands for that file: its
// read waits until the test writes it, which it does once the model is made (or, should the
// making wait for the read, after a while, so the test ends either way).
TEST_F(BrumoModelTest, TheOptionsFileIsReadOffTheGuiThread) {
  const std::string file = zwil::AppOptions::settingsFile();
  fs::create_directories(fs::path(file).parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  std::mutex mutex;
  std::condition_variable cv;
  bool made = false;
  std::atomic<bool> opened{false};  // a reader has opened the file
  std::thread writer([&] {
    {
      std::unique_lock lock(mutex);
      cv.wait_for(lock, std::chrono::seconds(5), [&] { return made; });
    }
    // A reader that leaves before the text is written makes the write fail, not the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    opened = true;
    const std::string text = "[General]\nsimilar=false\nminSizeMB=2.5\n";
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
      ::close(fd);
    }
  });
  auto model = std::make_unique<zwil::BrumoModel>(answers.prompts());
  const bool madeBeforeTheRead = !opened;
  const bool similarMeanwhile = model->session().similar();
  {
    const std::lock_guard lock(mutex);
    made = true;
  }
  cv.notify_all();
  model = loaded(std::move(model));
  writer.join();
  EXPECT_TRUE(madeBeforeTheRead);
  EXPECT_TRUE(similarMeanwhile);  // the default
  // A FIFO reads once: a plain file of the same text stands in for the next reads.
  fs::remove(file);
  writeFile(file, "[General]\nsimilar=false\nminSizeMB=2.5\n");
  EXPECT_FALSE(model->session().similar());
  EXPECT_EQ(model->session().minSizeMB(), 2.5);
}

}  // namespace
}  // namespace testing_support
