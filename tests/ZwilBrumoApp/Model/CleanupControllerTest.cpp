// Moving the ticked copies to the real Trash of the temporary home, and putting them back: through
// the model, and by the cleanup controller on its own over a bare scan session, where it keeps the
// session locked while files move and its journal in the store it was given.
#include <QSignalSpy>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "support/TrashFiles.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::BrumoModel;
using zwil::CleanupController;
using zwil::DupGroup;
using zwil::FileEntry;

const std::string kInformative =
    "At least one copy of every group stays. You can undo this until you empty the Trash.";

class CleanupControllerTest : public AppTest {
 protected:
  // Asks, and lets the cleanup that follows a yes run.
  static void clean(BrumoModel& model) {
    model.cleanup().trashSelected();
    finish(model);
  }
  static bool there(const FileEntry& f, const std::string& content) {
    return fs::exists(f.path) && readFile(f.path) == content;
  }
  zwil::Prompts prompts = answers.prompts();
  zwil::ZwilStore elsewhere{home.root() / "elsewhere"};
};

TEST_F(CleanupControllerTest, ConfirmedCleanupMovesTheTickedCopiesAndUndoPutsThemBack) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha"), a3 = file("copies/a 2", "alpha");
  auto b1 = file("keep/b", "bravo!"), b2 = file("copies/b", "bravo!");
  auto model = showing(scanOf({group(1, a1, {a2, a3}), group(2, b1, {b2})}));
  QSignalSpy history(&model->cleanup(), &zwil::CleanupController::historyChanged);

  clean(*model);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0], (zwil::Confirmation{"Move 3 files (16 bytes) to the Trash?", kInformative,
                                                  "Move to Trash", "Cancel"}));
  EXPECT_EQ(model->cleanup().toast(), "Moved 3 files to the Trash (16 bytes). Undo with Ctrl+Z.");
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_TRUE(there(a1, "alpha") && there(b1, "bravo!"));
  EXPECT_FALSE(fs::exists(a2.path) || fs::exists(a3.path) || fs::exists(b2.path));
  EXPECT_EQ(inTrash(), 3u);
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_EQ(history.count(), 1);
  EXPECT_FALSE(model->cleanup().history()[0].undone);

  model->cleanup().undo(std::nullopt);

  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Restored 3 files.");
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_TRUE(there(a2, "alpha") && there(a3, "alpha") && there(b2, "bravo!"));
  EXPECT_EQ(inTrash(), 0u);
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_TRUE(model->cleanup().history()[0].undone);
  // Undo leaves the shown result alone.
  EXPECT_FALSE(model->scanSession().result());
}

TEST_F(CleanupControllerTest, NothingTickedOrCancelledChangesNothing) {
  auto k = file("k", "pair"), x = file("x", "pair");
  auto model = showing(scanOf({group(1, k, {x})}));
  ASSERT_TRUE(model->scanSession().result());
  ASSERT_EQ(model->scanSession().result()->groups.size(), 1u);
  const auto& g = model->scanSession().result()->groups[0];
  model->scanSession().selectNone(g);
  clean(*model);
  EXPECT_TRUE(answers.asked.empty());

  model->scanSession().selectAll(model->scanSession().result()->groups[0]);
  model->cleanup().setToast("earlier");
  answers.confirm = false;
  clean(*model);
  EXPECT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{x.path}));
  EXPECT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->cleanup().toast(), "earlier");
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_TRUE(there(x, "pair"));
  EXPECT_TRUE(model->cleanup().history().empty());

  model->scanSession().newScan();
  clean(*model);
  EXPECT_EQ(answers.asked.size(), 1u);
}

TEST_F(CleanupControllerTest, CloudProvidersOfTheTickedFilesAreNamedOnceEach) {
  auto withCloud = [](FileEntry f, const char* provider) {
    f.cloudSync = provider;
    return f;
  };
  auto a1 = file("a1", "aaaa"), a2 = withCloud(file("a2", "aaaa"), "iCloud Drive");
  auto a3 = withCloud(file("a3", "aaaa"), "iCloud Drive");
  auto b1 = withCloud(file("b1", "bbbbbb"), "OneDrive"), b2 = withCloud(file("b2", "bbbbbb"), "Dropbox");
  auto c1 = file("c1", "cc"), c2 = file("c2", "cc"), c3 = file("c3", "cc");
  answers.confirm = false;
  auto model = showing(scanOf({group(1, a1, {a2, a3}), group(2, b1, {b2}), group(3, c1, {c2, c3})}));
  clean(*model);
  ASSERT_EQ(answers.asked.size(), 1u);
  // The keeper b1 is in OneDrive but not ticked: not named.
  EXPECT_EQ(answers.asked[0].message, "Move 5 files (18 bytes) to the Trash?");
  EXPECT_EQ(answers.asked[0].informative,
            kInformative + "\n\n\u26A0 Some files are in iCloud Drive, Dropbox — removing them here "
                           "also removes them from your other devices.");

  // Only the files without a provider ticked: the plain two sentences.
  model->scanSession().selectNone(model->scanSession().result()->groups[0]);
  model->scanSession().selectNone(model->scanSession().result()->groups[1]);
  clean(*model);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[1].informative, kInformative);
}

TEST_F(CleanupControllerTest, FilesChangedSinceTheScanAreSkippedAndCounted) {
  auto a1 = file("a1", "aaaa"), a2 = file("a2", "aaaa"), a3 = file("a3", "aaaa");
  auto b1 = file("b1", "bbbbbb"), b2 = file("b2", "bbbbbb"), b3 = file("b3", "bbbbbb");
  auto model = showing(scanOf({group(1, a1, {a2, a3}), group(2, b1, {b2, b3})}));
  writeFile(a3.path, "changed after the scan");
  writeFile(b3.path, "changed too");
  clean(*model);
  EXPECT_EQ(model->cleanup().toast(),
            "Moved 2 files to the Trash (10 bytes). Undo with Ctrl+Z. "
            "Skipped 2 (changed since the scan or not movable).");
  EXPECT_TRUE(there(a3, "changed after the scan") && there(b3, "changed too"));
  EXPECT_EQ(inTrash(), 2u);
}

TEST_F(CleanupControllerTest, EveryTickedFileChangedMovesNothingAndRecordsNothing) {
  auto k = file("k", "same"), x = file("x", "same"), y = file("y", "same");
  auto model = showing(scanOf({group(1, k, {x, y})}));
  writeFile(x.path, "edited");
  writeFile(y.path, "edited as well");
  clean(*model);
  EXPECT_EQ(model->cleanup().toast(), "Nothing was moved.");
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_TRUE(model->cleanup().history().empty());
  EXPECT_FALSE(fs::exists(store().undoFolder()));
  EXPECT_EQ(inTrash(), 0u);
}

TEST_F(CleanupControllerTest, AJournalThatCannotBeWrittenShowsTheErrorAndLosesNothing) {
  auto k = file("k", "kept"), x = file("x", "kept"), y = file("y", "kept");
  auto model = showing(scanOf({group(1, k, {x, y})}));
  writeFile(store().undoFolder(), "a file where the undo folder should be");
  model->cleanup().setToast("earlier");
  const auto ticked = model->scanSession().remove();
  clean(*model);
  EXPECT_FALSE(model->scanSession().status().empty());
  EXPECT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().remove(), ticked);
  EXPECT_EQ(model->cleanup().toast(), "earlier");
  EXPECT_TRUE(model->cleanup().history().empty());
  // Every file is in its place or in the Trash with its .trashinfo: none is gone.
  std::size_t inPlace = 0;
  for (const auto& f : {k, x, y}) inPlace += there(f, "kept") ? 1 : 0;
  EXPECT_EQ(inPlace + inTrash(), 3u);
  EXPECT_TRUE(there(k, "kept"));
}

TEST_F(CleanupControllerTest, UndoFailuresAndProblemsGoToTheStatusLine) {
  auto k = file("k", "data"), x = file("x", "data"), y = file("y", "data");
  auto model = showing(scanOf({group(1, k, {x, y})}));

  model->cleanup().setToast("earlier");
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(model->scanSession().status(), "Nothing to undo.");
  EXPECT_EQ(model->cleanup().toast(), "earlier");
  model->cleanup().undo("no-such-cleanup");
  finish(*model);
  EXPECT_EQ(model->scanSession().status(), "Cleanup no-such-cleanup not found. Use list_cleanups.");

  clean(*model);
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  const std::string id = model->cleanup().history()[0].id;

  // The file manager restored one file already and the Trash was emptied of the other.
  fs::rename(trashFiles() / "x", x.path);
  testing_support::emptyTrash();
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Restored 0 files. 1 files were already in place.");
  // The file the file manager put back is recognised as that very file: only the emptied one counts.
  EXPECT_EQ(model->scanSession().status(),
            "1 could not be restored (Trash emptied, or a new file is in the way).");
  EXPECT_TRUE(there(x, "data"));
  EXPECT_TRUE(model->cleanup().history()[0].undone);

  // Undone already (by this window or by the tool): the engine's message.
  model->cleanup().undo(id);
  finish(*model);
  EXPECT_EQ(model->scanSession().status(), "Cleanup " + id + " was already undone.");
}

// An undo that leaves a file in the Trash (its place taken) leaves its cleanup offered: the history
// shows it not undone, and the next undo without an id takes it again and finishes it once the
// place is free.
TEST_F(CleanupControllerTest, APartlyUndoneCleanupStaysOfferedUntilTheNextUndoFinishesIt) {
  auto k = file("k", "data"), x = file("x", "data"), y = file("y", "data");
  auto model = showing(scanOf({group(1, k, {x, y})}));
  clean(*model);
  writeFile(y.path, "new");
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Restored 1 files.");
  EXPECT_EQ(model->scanSession().status(),
            "1 could not be restored (Trash emptied, or a new file is in the way).");
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_TRUE(model->cleanup().history()[0].undoable());
  EXPECT_EQ(model->cleanup().history()[0].movesLeft(), 1u);

  fs::remove(y.path);
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Restored 1 files.");
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_TRUE(there(y, "data"));
  EXPECT_FALSE(model->cleanup().history()[0].undoable());
}

TEST_F(CleanupControllerTest, HistoryIncludesCleanupsRecordedByTheTool) {
  auto k = file("k", "data"), x = file("x", "data");
  auto model = showing(scanOf({group(1, k, {x})}));
  zwil::CleanupJournal fromTool;
  fromTool.created = zwil::dateFromMillis(1000.0);
  zwil::CleanupMove move;
  move.original = "/elsewhere/f";
  move.trashed = "/elsewhere/Trash/f";
  move.size = 1;
  fromTool.moves.push_back(move);
  store().record(fromTool);
  clean(*model);
  ASSERT_EQ(model->cleanup().history().size(), 2u);
  EXPECT_NE(model->cleanup().history()[0].id, fromTool.id);  // newest first
  EXPECT_EQ(model->cleanup().history()[1].id, fromTool.id);
}

// One rule says which cleanup Undo puts back, for the undo bar, the menu, the count while files
// move and the start: the newest one not undone, whoever undid the newer ones.
TEST_F(CleanupControllerTest, TheLastCleanupIsTheNewestNotUndone) {
  auto k = file("k", "data"), x = file("x", "data"), y = file("y", "data");
  zwil::ScanResult shown = scanOf({group(1, k, {x, y})});
  shown.created = zwil::dateFromMillis(1500.0);
  // `done` of the moves were put back by an earlier undo.
  const auto journal = [&](const std::string& id, double created, bool undone, std::size_t moves,
                           std::size_t done = 0) {
    zwil::CleanupJournal j;
    j.id = id;
    j.created = zwil::dateFromMillis(created);
    j.undone = undone;
    for (std::size_t i = 0; i < moves; ++i)
      j.moves.push_back({"/elsewhere/" + id + std::to_string(i),
                         (trashFiles() / (id + std::to_string(i))).string(),
                         1,
                         {},
                         {},
                         i < done});
    store().record(j);
  };
  // The Trash is there, without their files.
  for (const char* folder : {"files", "info"})
    fs::create_directories(trashFiles().parent_path() / folder);
  journal("newest", 3000.0, true, 3);
  journal("middle", 2000.0, false, 4, 2);
  journal("oldest", 1000.0, false, 1);
  auto model = showing(shown);
  ASSERT_TRUE(model->cleanup().lastCleanup());
  EXPECT_EQ(model->cleanup().lastCleanup()->id, "middle");
  // Files of the shown scan moved after it was saved: the window starts without it.
  EXPECT_FALSE(model->scanSession().result());

  model->cleanup().undo(std::nullopt);
  EXPECT_EQ(model->scanSession().status(), "Restoring 2 files…");  // the moves left, not all four
  finish(*model);
  ASSERT_TRUE(model->cleanup().lastCleanup());
  EXPECT_EQ(model->cleanup().lastCleanup()->id, "oldest");

  journal("oldest", 1000.0, true, 1);  // undone by the tool
  model->cleanup().undo("middle");
  finish(*model);
  EXPECT_FALSE(model->cleanup().lastCleanup());
}

// A journal too damaged to read cannot be undone; the window names it with what the user can do
// instead, and keeps naming it after each change of the history.
TEST_F(CleanupControllerTest, ADamagedJournalIsNamedWithWhatTheUserCanDo) {
  auto k = file("k", "data"), x = file("x", "data");
  writeFile(store().undoFolder() / "1700000000000-broken.json", "not json");
  auto model = showing(scanOf({group(1, k, {x})}));
  EXPECT_TRUE(model->cleanup().history().empty());
  EXPECT_EQ(model->cleanup().damagedNote(),
            "1700000000000-broken.json: damaged cleanup journal — it cannot be undone; its files "
            "can be restored from the Trash.");
  clean(*model);
  EXPECT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_EQ(model->cleanup().damagedNote().rfind("1700000000000-broken.json: damaged", 0), 0u);

  fs::remove(store().undoFolder() / "1700000000000-broken.json");
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(model->cleanup().damagedNote(), "");
}

// Another cleanup of the same data folder holds its lock: this one waits on its worker while the
// GUI thread goes on, and nothing the user does meanwhile reaches the files or the selection.
TEST_F(CleanupControllerTest, WhileFilesMoveTheSelectionAndEveryOtherFileOperationWait) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto b1 = file("keep/b", "bravo!"), b2 = file("copies/b", "bravo!");
  auto model = showing(scanOf({group(1, a1, {a2}), group(2, b1, {b2})}));
  model->session().setFolders({folder("keep")});
  const std::set<std::string> confirmed = model->scanSession().remove();
  QSignalSpy busy(&model->cleanup(), &zwil::CleanupController::busyChanged);

  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base);
  model->cleanup().trashSelected();
  settle();
  ASSERT_TRUE(model->cleanup().busy());
  ASSERT_EQ(answers.asked.size(), 1u);

  const DupGroup shown = model->scanSession().result()->groups[0];
  model->scanSession().toggle(shown.keeper, shown);
  model->scanSession().keepOnly(shown.keeper, shown);
  model->scanSession().selectAll(shown);
  model->scanSession().selectNone(model->scanSession().result()->groups[1]);
  model->scanSession().resetSelection(*model->scanSession().result());
  model->cleanup().trashSelected();
  model->cleanup().undo(std::nullopt);
  model->scan();
  model->scanSession().newScan();
  settle();
  EXPECT_EQ(model->scanSession().remove(), confirmed);
  EXPECT_EQ(answers.asked.size(), 1u);
  EXPECT_FALSE(model->scanSession().scanning());
  EXPECT_TRUE(model->scanSession().result());
  EXPECT_TRUE(fs::exists(a2.path) && fs::exists(b2.path));
  EXPECT_TRUE(model->cleanup().busy());

  other.reset();
  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Moved 2 files to the Trash (11 bytes). Undo with Ctrl+Z.");
  EXPECT_FALSE(fs::exists(a2.path) || fs::exists(b2.path));
  EXPECT_EQ(inTrash(), 2u);
  EXPECT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_EQ(busy.count(), 2);
}

// Closing the window while a cleanup waits for the data folder (another cleanup holds it): the
// wait ends with the model, so nothing moves and nothing is recorded, however long the other
// holds on.
TEST_F(CleanupControllerTest, ClosingTheModelWhileACleanupWaitsForTheDataFolderEndsTheWait) {
  auto k = file("k", "close"), x = file("x", "close");
  auto model = showing(scanOf({group(1, k, {x})}));
  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base);
  model->cleanup().trashSelected();
  settle();
  ASSERT_TRUE(model->cleanup().busy());

  // The other holder lets go only later: a model that waited for it would then move the file.
  std::thread letGo([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    other.reset();
  });
  model.reset();
  const bool stayed = fs::exists(x.path);
  letGo.join();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(fs::exists(x.path));
  EXPECT_EQ(inTrash(), 0u);
  auto again = makeModel();
  EXPECT_TRUE(again->cleanup().history().empty());
  EXPECT_TRUE(again->scanSession().result());
}

// An undo started from inside the cleanup's confirmation runs alone: the cleanup confirmed
// meanwhile does not start beside it, and the model stays busy until the undo has ended.
TEST_F(CleanupControllerTest, AnUndoStartedDuringTheConfirmationRunsAloneAndKeepsTheModelBusy) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  clean(*showing(scanOf({group(1, a1, {a2})})));
  ASSERT_FALSE(fs::exists(a2.path));
  auto b1 = file("keep/b", "bravo!"), b2 = file("copies/b", "bravo!");
  auto model = showing(scanOf({group(2, b1, {b2})}));
  ASSERT_EQ(model->scanSession().remove().size(), 1u);
  std::vector<bool> busy;  // the busy state at each change
  QObject::connect(&model->cleanup(), &zwil::CleanupController::busyChanged,
                   [&] { busy.push_back(model->cleanup().busy()); });
  bool undoneWhenIdle = false;  // the undo had ended when the busy state first ended
  QObject::connect(&model->cleanup(), &zwil::CleanupController::busyChanged, [&] {
    if (!model->cleanup().busy() && busy.size() <= 2)
      undoneWhenIdle = fs::exists(a2.path) && model->cleanup().history()[0].undone;
  });
  answers.duringConfirm = [&] { model->cleanup().undo(std::nullopt); };

  model->cleanup().trashSelected();
  finish(*model);
  settle();
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(undoneWhenIdle);
  EXPECT_TRUE(fs::exists(a2.path));
  EXPECT_TRUE(fs::exists(b2.path));
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_TRUE(model->cleanup().history()[0].undone);
  EXPECT_EQ(model->cleanup().toast(), "Restored 1 files.");
}

// The fields are written once the engine has returned, in order: status, toast, result,
// selection, history, and only then does the busy state end.
TEST_F(CleanupControllerTest, TheFieldsAreWrittenInOrderOnceTheFilesHaveMoved) {
  auto k = file("k", "order"), x = file("x", "order");
  auto model = showing(scanOf({group(1, k, {x})}));
  std::vector<std::string> written;
  bool moved = false;  // where the copy lies once the engine has returned: in the Trash, or back
  const auto note = [&](const char* name) {
    return [&written, &moved, name, &x] {
      written.push_back(name);
      EXPECT_EQ(fs::exists(x.path), !moved) << name << " written before the engine returned";
    };
  };
  // The line that tells what moves is written before the move; every other field after it.
  QObject::connect(&model->scanSession(), &zwil::ScanSession::statusChanged,
                   [&, status = note("status")] {
                     if (model->cleanup().busy() && !written.empty() && written.back() == "busy") {
                       written.push_back("progress: " + model->scanSession().status());
                       return;
                     }
                     status();
                   });
  // The cleanup's toast, which offers the undo, goes as the undo starts.
  QObject::connect(&model->cleanup(), &zwil::CleanupController::toastChanged,
                   [&, toast = note("toast")] {
                     if (!model->cleanup().toast() && !model->cleanup().busy())
                       return written.push_back("toast cleared");
                     toast();
                   });
  QObject::connect(&model->scanSession(), &zwil::ScanSession::resultChanged, note("result"));
  QObject::connect(&model->scanSession(), &zwil::ScanSession::removeChanged, note("remove"));
  QObject::connect(&model->cleanup(), &zwil::CleanupController::historyChanged, note("history"));
  QObject::connect(&model->cleanup(), &zwil::CleanupController::busyChanged,
                   [&] { written.push_back(model->cleanup().busy() ? "busy" : "idle"); });
  moved = true;
  clean(*model);
  EXPECT_EQ(written, (std::vector<std::string>{"busy", "progress: Moving 1 files to the Trash…",
                                               "status", "toast", "result", "remove", "history",
                                               "idle"}));

  written.clear();
  moved = false;
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_EQ(written, (std::vector<std::string>{"toast cleared", "busy",
                                               "progress: Restoring 1 files…", "toast", "status",
                                               "history", "idle"}));
}

// The window starts as it was left: right after a cleanup that is the welcome screen, not the
// scan whose copies are now in the Trash; once that cleanup is undone, the scan again.
TEST_F(CleanupControllerTest, ARestartAfterACleanupStartsWithoutTheCleanedResult) {
  auto k = file("k", "restart"), x = file("x", "restart");
  auto model = showing(scanOf({group(1, k, {x})}));
  clean(*model);
  ASSERT_FALSE(fs::exists(x.path));

  model.reset();
  model = makeModel();
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_EQ(model->cleanup().history().size(), 1u);
  // Nothing ticked, nothing to move: no question is asked.
  model->cleanup().trashSelected();
  settle();
  EXPECT_EQ(answers.asked.size(), 1u);

  model->cleanup().undo(std::nullopt);
  finish(*model);
  ASSERT_TRUE(fs::exists(x.path));
  model.reset();
  model = makeModel();
  ASSERT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().remove(), std::set<std::string>{x.path});

  // A scan saved after the cleanup is shown again.
  clean(*model);
  model.reset();
  auto y = file("y", "restart");
  auto rescanned = scanOf({group(2, k, {y})});
  rescanned.created = zwil::now();
  store().save(rescanned);
  model = makeModel();
  ASSERT_TRUE(model->scanSession().result());
  EXPECT_EQ(model->scanSession().result()->id, rescanned.id);
}

// A quit asked for while files move (another cleanup holds the data folder, so they wait) is put
// off until they have all moved, with a line saying what is being finished; asked again, it is
// still one quit. Likewise for an undo.
TEST_F(CleanupControllerTest, AQuitWhileFilesMoveWaitsForThemAndSaysWhatIsBeingFinished) {
  const bool english = !ostra::ostraIsVietnamese();
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto b1 = file("keep/b", "bravo!"), b2 = file("copies/b", "bravo!");
  auto model = showing(scanOf({group(1, a1, {a2}), group(2, b1, {b2})}));
  QSignalSpy ready(&model->cleanup(), &CleanupController::readyToQuit);
  EXPECT_TRUE(model->cleanup().quitWhenDone());
  EXPECT_EQ(model->scanSession().status(), "");

  struct Step {
    std::function<void()> start;
    std::string finishing;
    bool moved;  // where the copies are once done: in the Trash, or back
  };
  const Step steps[] = {
      {[&] { model->cleanup().trashSelected(); },
       english ? "Finishing: moving 2 files to the Trash…"
               : "Đang hoàn tất: chuyển 2 file vào Thùng rác…",
       true},
      {[&] { model->cleanup().undo(std::nullopt); },
       english ? "Finishing: restoring 2 files…" : "Đang hoàn tất: khôi phục 2 file…", false},
  };
  int quits = 0;
  for (const Step& step : steps) {
    auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base);
    step.start();
    settle();
    ASSERT_TRUE(model->cleanup().busy());
    EXPECT_FALSE(model->cleanup().quitWhenDone());
    EXPECT_EQ(model->scanSession().status(), step.finishing);
    EXPECT_FALSE(model->cleanup().quitWhenDone());
    EXPECT_EQ(ready.count(), quits);

    other.reset();
    finish(*model);
    EXPECT_EQ(ready.count(), ++quits);
    EXPECT_EQ(fs::exists(a2.path) && fs::exists(b2.path), !step.moved);
    EXPECT_EQ(inTrash(), step.moved ? 2u : 0u);
    EXPECT_TRUE(fs::exists(a1.path) && fs::exists(b1.path));
    EXPECT_TRUE(model->cleanup().quitWhenDone());
  }
  ASSERT_EQ(model->cleanup().history().size(), 1u);
  EXPECT_TRUE(model->cleanup().history()[0].undone);
}

TEST_F(CleanupControllerTest, TheSessionsTickedFilesMoveAndComeBackThroughTheStoreGiven) {
  auto k = file("k", "pair"), x = file("x", "pair");
  BarePieces pieces(elsewhere, prompts);
  const zwil::ScanResult shown = scanOf({group(1, k, {x})});
  pieces.scan.restore(
      zwil::ScanSession::prepare(shown, zwil::ScanSession::defaultSelection(shown)));

  pieces.cleanup.trashSelected();
  EXPECT_TRUE(pieces.cleanup.busy());
  EXPECT_TRUE(pieces.scan.locked());
  ASSERT_TRUE(waitUntil([&] { return !pieces.cleanup.busy(); }));
  EXPECT_FALSE(pieces.scan.locked());
  EXPECT_FALSE(fs::exists(x.path));
  EXPECT_EQ(inTrash(), 1u);
  EXPECT_FALSE(pieces.scan.result());
  EXPECT_TRUE(pieces.scan.remove().empty());
  EXPECT_EQ(pieces.cleanup.toast(), "Moved 1 files to the Trash (4 bytes). Undo with Ctrl+Z.");
  ASSERT_EQ(pieces.cleanup.history().size(), 1u);
  EXPECT_EQ(CleanupController::historyOf(elsewhere).journals.size(), 1u);
  EXPECT_TRUE(CleanupController::historyOf(store()).journals.empty());

  pieces.cleanup.undo(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !pieces.cleanup.busy(); }));
  EXPECT_TRUE(fs::exists(x.path));
  EXPECT_EQ(pieces.cleanup.toast(), "Restored 1 files.");
  ASSERT_EQ(pieces.cleanup.history().size(), 1u);
  EXPECT_TRUE(pieces.cleanup.history()[0].undone);
}

}  // namespace
}  // namespace testing_support
