// The results view on a real model over a saved scan: what it shows for each result, and that
// every control acts through the model.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRing.h"
#include "ResultsFixtures.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/ResultsFilter.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/SkippedNotes.h"
#include "ZwilBrumoApp/Views/SummaryCard.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::DupGroup;
using zwil::FileEntry;
using zwil::FileLine;
using zwil::GroupRow;

class ResultsViewTest : public ResultsTest {
 protected:
  void SetUp() override {
    if (ostra::ostraIsVietnamese()) GTEST_SKIP() << "English texts";
    ResultsTest::SetUp();
  }

  FileEntry photo(const std::string& relative, const std::string& content) const {
    FileEntry entry = file(relative, content);
    entry.kind = FileEntry::Kind::image;
    return entry;
  }

  FileLine* lineOf(const std::string& path) const {
    for (FileLine* line : view->groupList()->lines())
      if (line->file().path == path) return line;
    return nullptr;
  }

  std::string selection() const { return view->selectionText()->text().toStdString(); }
};

TEST_F(ResultsViewTest, FindingsCountTheWholeResultWhateverTheFilterShows) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto p1 = photo("keep/p.jpg", "photo-one-larger"), p2 = photo("copies/p.jpg", "photo-two!");
  DupGroup similar = group(2, p1, {p2}, DupGroup::Kind::similar);
  similar.reason = "Kept: highest resolution (12 MP). Similar photos are not selected for removal "
                   "unless you choose them.";
  open(scanOf({group(1, a1, {a2}), similar}));

  ASSERT_NE(view->summaryCard(), nullptr);
  EXPECT_EQ(view->summaryCard()->headline()->text(), "5 bytes can be freed");
  EXPECT_EQ(view->summaryCard()->countsLine()->text(), "2 duplicate files in 2 groups");
  EXPECT_TRUE(view->summaryCard()->smartCleanButton()->isEnabled());
  ASSERT_NE(view->similarBanner(), nullptr);
  EXPECT_EQ(view->similarBanner()->titleLabel()->text(), "Similar photos are not selected");
  EXPECT_EQ(selection(), "Selected: 1 files · 5 bytes");
  EXPECT_TRUE(view->trashButton()->isEnabled());
  // Right after the scan the ring shows the identical extras over all extras.
  EXPECT_DOUBLE_EQ(view->summaryCard()->ring()->progress(), 5.0 / 15.0);
  ASSERT_EQ(view->groupList()->groups().size(), 2u);

  view->filter()->segment(zwil::GroupFilter::similar)->click();
  EXPECT_EQ(model->scanSession().filter(), zwil::GroupFilter::similar);
  ASSERT_EQ(view->groupList()->groups().size(), 1u);
  EXPECT_EQ(view->groupList()->groups()[0]->id, 2);
  EXPECT_EQ(view->groupList()->rows().at(0)->titleLabel()->text(), "#2 · Similar photos");
  EXPECT_EQ(view->groupList()->rows().at(0)->reasonLabel()->text(),
            "Kept: highest resolution (12 MP). Similar photos are not selected for removal unless "
            "you choose them.");
  // The summary, the banner and the selection bar still cover every group.
  EXPECT_EQ(view->summaryCard()->countsLine()->text(), "2 duplicate files in 2 groups");
  EXPECT_NE(view->similarBanner(), nullptr);
  EXPECT_EQ(selection(), "Selected: 1 files · 5 bytes");

  // Ticking the similar copy counts it, also in the ring, which may pass a full turn.
  FileLine* copy = lineOf(p2.path);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->tickBox()->isChecked());
  EXPECT_EQ(copy->stateLabel()->text(), "Keep");
  copy->tickBox()->click();
  EXPECT_TRUE(copy->tickBox()->isChecked());
  EXPECT_EQ(copy->stateLabel()->text(), "Trash");
  EXPECT_EQ(copy->accessibleLabel(), "Will move to Trash: p.jpg, 10 bytes");
  EXPECT_EQ(selection(), "Selected: 2 files · 15 bytes");
  EXPECT_DOUBLE_EQ(view->summaryCard()->ring()->progress(), 1.0);
  // The keeper ticked instead of the copy: more bytes ticked than the extras hold.
  lineOf(p1.path)->keepOnlyButton()->click();
  EXPECT_EQ(selection(), "Selected: 2 files · 15 bytes");
  lineOf(p2.path)->keepOnlyButton()->click();
  EXPECT_EQ(selection(), "Selected: 2 files · 21 bytes");
  EXPECT_EQ(lineOf(p1.path)->stateLabel()->text(), "Trash");
  EXPECT_EQ(lineOf(p2.path)->stateLabel()->text(), "Keep");
  EXPECT_DOUBLE_EQ(view->summaryCard()->ring()->progress(), 21.0 / 15.0);

  // The ticked count includes groups the filter hides; "Keep all" unticks the whole group.
  view->groupList()->rows().at(0)->keepAllButton()->click();
  EXPECT_EQ(selection(), "Selected: 1 files · 5 bytes");
  view->filter()->segment(zwil::GroupFilter::identical)->click();
  ASSERT_EQ(view->groupList()->groups().size(), 1u);
  EXPECT_NE(view->similarBanner(), nullptr);
}

// The list follows the filtered results tree by its signals: a tick refreshes that file's line
// alone, a whole new selection every line without making them again, and a filter change takes
// out and puts in groups while the lines of the groups that stay shown live on.
TEST_F(ResultsViewTest, TheListFollowsTheResultsTreeRowByRow) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto b1 = file("keep/b", "bravo!"), b2 = file("copies/b", "bravo!");
  auto s1 = photo("keep/s.jpg", "similar-one"), s2 = photo("copies/s.jpg", "similar-two");
  open(scanOf(
      {group(1, a1, {a2}), group(2, b1, {b2}), group(3, s1, {s2}, DupGroup::Kind::similar)}));
  const auto ids = [&] {
    std::vector<int64_t> shown;
    for (const DupGroup* g : view->groupList()->groups()) shown.push_back(g->id);
    return shown;
  };
  ASSERT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  FileLine* const ticked = lineOf(a2.path);
  FileLine* const other = lineOf(b2.path);
  ASSERT_TRUE(ticked && other);
  ASSERT_TRUE(ticked->tickBox()->isChecked() && other->tickBox()->isChecked());

  // A box put out of step with the model behind the line's back shows which lines a change
  // refreshes.
  {
    const QSignalBlocker unseen(other->tickBox());
    other->tickBox()->setChecked(false);
  }
  zwil::ResultsModel& tree = model->scanSession().results();
  ASSERT_TRUE(tree.setData(tree.index(1, 0, tree.index(0, 0)), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(ticked->tickBox()->isChecked());
  EXPECT_EQ(ticked->stateLabel()->text(), "Keep");
  EXPECT_FALSE(other->tickBox()->isChecked()) << "a line whose file did not change was refreshed";

  model->scanSession().resetSelection(*model->scanSession().result());
  settle();
  EXPECT_EQ(lineOf(a2.path), ticked) << "a new selection made the lines again";
  EXPECT_EQ(lineOf(b2.path), other);
  EXPECT_TRUE(ticked->tickBox()->isChecked());
  EXPECT_EQ(ticked->stateLabel()->text(), "Trash");
  EXPECT_TRUE(other->tickBox()->isChecked());

  for (const FilterCase& c : kFilterCases) {
    view->filter()->segment(c.filter)->click();
    settle();
    EXPECT_EQ(ids(), c.ids) << static_cast<int>(c.filter);
    for (const DupGroup* g : view->groupList()->groups()) {
      ASSERT_NE(lineOf(g->keeper.path), nullptr) << g->id;
      EXPECT_EQ(lineOf(g->keeper.path)->tickBox()->isChecked(),
                model->scanSession().remove().contains(g->keeper.path));
    }
  }
  // From all to identical groups only: the identical groups' lines are not made again.
  FileLine* const stays = lineOf(b2.path);
  ASSERT_NE(stays, nullptr);
  view->filter()->segment(zwil::GroupFilter::identical)->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(lineOf(b2.path), stays);
  EXPECT_EQ(lineOf(s2.path), nullptr);
}

TEST_F(ResultsViewTest, NothingTickedDisablesTheTrashButtonAndItsShortcut) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  open(scanOf({group(1, a1, {a2})}));
  view->groupList()->rows().at(0)->keepAllButton()->click();
  EXPECT_EQ(selection(), "Selected: 0 files · Zero KB");
  EXPECT_FALSE(view->trashButton()->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(answers.asked.empty());

  // With a tick the shortcut asks, and a "no" moves nothing.
  view->groupList()->rows().at(0)->selectExtrasButton()->click();
  answers.confirm = false;
  QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
  settle();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(fs::exists(a2.path));
  EXPECT_TRUE(model->scanSession().result());
}

TEST_F(ResultsViewTest, TickingTheLastUntickedFileBeepsAndTheBoxStaysUnticked) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  open(scanOf({group(1, a1, {a2})}));
  FileLine* keeper = lineOf(a1.path);
  ASSERT_NE(keeper, nullptr);
  keeper->tickBox()->click();
  EXPECT_EQ(answers.beeps, 1);
  EXPECT_FALSE(keeper->tickBox()->isChecked());
  EXPECT_EQ(keeper->stateLabel()->text(), "Keep");
  // Unticking always works; "Keep only this" on the keeper brings the default back.
  lineOf(a2.path)->tickBox()->click();
  EXPECT_FALSE(lineOf(a2.path)->tickBox()->isChecked());
  keeper->keepOnlyButton()->click();
  EXPECT_TRUE(lineOf(a2.path)->tickBox()->isChecked());
  EXPECT_FALSE(keeper->tickBox()->isChecked());
}

// Every way of changing a box asks the model, and the box shows the model's answer: an assistive
// technology's toggle action unticks the file in the selection, and the cleanup leaves it.
TEST_F(ResultsViewTest, TheBoxsAccessibleToggleChangesTheSelection) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha"), a3 = file("copies/a 2", "alpha");
  open(scanOf({group(1, a1, {a2, a3})}));
  const auto toggle = [](QWidget* box) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(iface && iface->actionInterface());
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  };
  ASSERT_EQ(selection(), "Selected: 2 files · 10 bytes");
  toggle(lineOf(a3.path)->tickBox());
  EXPECT_FALSE(model->scanSession().remove().contains(a3.path));
  EXPECT_FALSE(lineOf(a3.path)->tickBox()->isChecked());
  EXPECT_EQ(lineOf(a3.path)->accessibleLabel().toStdString(), "Keep: a 2, 5 bytes");
  EXPECT_EQ(selection(), "Selected: 1 files · 5 bytes");
  // Ticking the keeper too would leave nothing kept: the model refuses, and the box stays empty.
  toggle(lineOf(a3.path)->tickBox());
  toggle(lineOf(a1.path)->tickBox());
  EXPECT_EQ(answers.beeps, 1);
  EXPECT_FALSE(lineOf(a1.path)->tickBox()->isChecked());
  toggle(lineOf(a3.path)->tickBox());
  view->trashButton()->click();
  finish(*model);
  EXPECT_FALSE(fs::exists(a2.path));
  EXPECT_TRUE(fs::exists(a3.path));
  EXPECT_TRUE(fs::exists(a1.path));
}

TEST_F(ResultsViewTest, MoveSelectedToTrashAsksThenMovesAndTheLastCleanupCanBeUndone) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha"), a3 = file("copies/a 2", "alpha");
  open(scanOf({group(1, a1, {a2, a3})}));
  EXPECT_FALSE(view->undoBar()->isVisibleTo(view));
  view->trashButton()->click();
  finish(*model);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(a2.path) || fs::exists(a3.path));
  EXPECT_TRUE(fs::exists(a1.path));
  // The model drops the result after a cleanup; the bar offers to undo it.
  EXPECT_FALSE(model->scanSession().result());
  ASSERT_TRUE(view->undoBar()->isVisibleTo(view));
  EXPECT_TRUE(view->undoText()->text().startsWith("Last cleanup: 2 files, "));
  EXPECT_FALSE(view->undoText()->text().contains("ends early"));
  view->undoButton()->click();
  finish(*model);
  EXPECT_TRUE(fs::exists(a2.path) && fs::exists(a3.path));
  EXPECT_FALSE(view->undoBar()->isVisibleTo(view));
}

TEST_F(ResultsViewTest, TheUndoBarOffersTheNewestCleanupNotUndone) {
  zwil::CleanupJournal older, newer;
  older.created = zwil::dateFromMillis(1'700'000'000'000.0);
  older.moves = {{"/a", "/t/a", 1}, {"/b", "/t/b", 1}, {"/c", "/t/c", 1}};
  older.endedEarly = true;  // read from a file cut short
  newer.created = zwil::dateFromMillis(1'800'000'000'000.0);
  newer.moves = {{"/d", "/t/d", 1}};
  newer.undone = true;
  store().record(older);
  store().record(newer);
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  open(scanOf({group(1, a1, {a2})}));
  ASSERT_TRUE(view->undoBar()->isVisibleTo(view));
  EXPECT_TRUE(view->undoText()->text().startsWith("Last cleanup: 3 files, "));
  EXPECT_TRUE(view->undoText()->text().endsWith(
      ". The cleanup's journal ends early: any files it does not list are still in the Trash; "
      "restore them from there."));
}

TEST_F(ResultsViewTest, AScanOfNoFilesShowsTheEmptyStateWithTheNotesAndTheStatusBelow) {
  zwil::ScanResult scan = scanOf({});
  for (int n = 0; n < 12; ++n)
    scan.stats.unreadableFolders.push_back({"/locked/" + std::to_string(n)});
  scan.stats.skippedUnreadable = 3;
  scan.stats.skippedProjects = 60;
  for (int n = 0; n < 50; ++n) scan.stats.projectFolders.push_back("/code/" + std::to_string(n));
  scan.stats.skippedSymlinks = 4;
  open(scan);
  ASSERT_NE(view->emptyHero(), nullptr);
  EXPECT_EQ(view->emptyHero()->titleLabel()->text(), "No duplicates found");
  EXPECT_EQ(view->emptyHero()->subtitleLabel()->text(), "Checked 0 files. Your folders are tidy. 🎉");
  EXPECT_EQ(view->summaryCard(), nullptr);
  EXPECT_EQ(view->groupList(), nullptr);

  zwil::SkippedNotes* notes = view->skippedNotes();
  ASSERT_TRUE(notes->isVisibleTo(view));
  ASSERT_NE(notes->unreadableNote(), nullptr);
  const QString unreadable = notes->unreadableNote()->findChild<ostra::VelmLabel*>()->text();
  EXPECT_EQ(unreadable, "12 folders couldn't be read, so they weren't checked.");
  EXPECT_EQ(notes->unreadableNote()->toolTip().split('\n').size(), 10);
  EXPECT_EQ(notes->unreadableButton()->text(), "Show in File Manager");
  ASSERT_NE(notes->projectsNote(), nullptr);
  EXPECT_EQ(notes->projectsNote()->findChild<ostra::VelmLabel*>()->text(),
            "60 code project folders skipped on purpose — duplicates there are usually intentional.");
  EXPECT_EQ(notes->projectsNote()->toolTip().split('\n').size(), 10);
  EXPECT_EQ(notes->cloudNote(), nullptr);

  EXPECT_EQ(view->statusBanner(), nullptr);
  model->cleanup().undo(std::nullopt);  // nothing to undo: the model says so in its status
  finish(*model);
  ASSERT_FALSE(model->scanSession().status().empty());
  ASSERT_NE(view->statusBanner(), nullptr);
  EXPECT_EQ(view->statusBanner()->titleLabel()->text().toStdString(),
            model->scanSession().status());

  // "Scan Other Folders" clears the result; the chosen folders stay.
  model->session().setFolders({folder("chosen")});
  view->scanOtherButton()->button()->click();
  settle();
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_EQ(model->session().folders().size(), 1u);
}

TEST_F(ResultsViewTest, AWalkThatSkippedNothingWorthANoteShowsNoNotes) {
  zwil::ScanResult scan = scanOf({});
  scan.stats.files = 7;
  scan.stats.skippedPackages = 2;
  scan.stats.skippedSymlinks = 3;
  scan.stats.hardlinks = 4;
  scan.stats.skippedExcluded = 5;
  scan.stats.skippedUnreadable = 6;
  scan.stats.missingRoots = {"/gone"};
  open(scan);
  EXPECT_EQ(view->emptyHero()->subtitleLabel()->text(), "Checked 7 files. Your folders are tidy. 🎉");
  EXPECT_FALSE(view->skippedNotes()->isVisibleTo(view));
}

TEST_F(ResultsViewTest, OnlySimilarGroupsLeaveNothingForSmartCleanButCountTheirExtras) {
  auto p1 = photo("keep/p.jpg", "photo-one"), p2 = photo("copies/p.jpg", "photo-two!");
  open(scanOf({group(1, p1, {p2}, DupGroup::Kind::similar)}));
  EXPECT_EQ(view->summaryCard()->headline()->text(), "Zero KB can be freed");
  EXPECT_FALSE(view->summaryCard()->smartCleanButton()->isEnabled());
  EXPECT_EQ(view->summaryCard()->countsLine()->text(), "1 duplicate files in 1 groups");
  EXPECT_EQ(view->summaryCard()->selectedLabel()->text(), "Zero KB");
  EXPECT_EQ(view->summaryCard()->ring()->progress(), 0.0);
  EXPECT_EQ(zwil::SummaryCard::kinds(*model->scanSession().result()),
            (std::vector<zwil::SummaryCard::Kind>{{"Photos", "photo", 10}}));
  // Identical only: the list is empty, the card still counts the group.
  view->filter()->segment(zwil::GroupFilter::identical)->click();
  EXPECT_TRUE(view->groupList()->groups().empty());
  EXPECT_TRUE(view->groupList()->lines().empty());
  EXPECT_EQ(view->summaryCard()->countsLine()->text(), "1 duplicate files in 1 groups");
}

TEST_F(ResultsViewTest, SmartCleanReplacesAHandMadeSelectionEvenWhenDeclined) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto p1 = photo("keep/p.jpg", "photo-one"), p2 = photo("copies/p.jpg", "photo-two!");
  open(scanOf({group(1, a1, {a2}), group(2, p1, {p2}, DupGroup::Kind::similar)}));
  view->groupList()->rows().at(0)->keepAllButton()->click();
  view->groupList()->rows().at(1)->selectExtrasButton()->click();
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{p2.path}));
  answers.confirm = false;
  view->summaryCard()->smartCleanButton()->click();
  settle();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{a2.path}));
  EXPECT_TRUE(fs::exists(a2.path));
}

// Tab goes from the first group's first button through every button and box of every group, in
// the order they are shown, rows out of view included, to the trash button; Shift+Tab goes back
// the same way.
TEST_F(ResultsViewTest, TheKeyboardGoesThroughEveryRowInReadingOrder) {
  constexpr int kGroups = 12;
  open(manyGroups(kGroups, 1), {900, 720});
  QApplication::setActiveWindow(window.get());
  zwil::ResultsGroupList* list = view->groupList();
  ASSERT_GT(list->contentHeight(), 3 * list->viewport()->height());
  std::vector<std::string> want;
  for (int n = 1; n <= kGroups; ++n)
    for (const char* folder : {"keep", "copies1"})
      want.push_back((home.work() / folder / ("f" + std::to_string(n))).string());
  // The path of the line holding `widget`, or its text.
  const auto stop = [](QWidget* widget) -> std::string {
    for (QWidget* at = widget; at; at = at->parentWidget())
      if (auto* line = qobject_cast<FileLine*>(at))
        return widget == line->tickBox() ? line->file().path : "";
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button ? button->text().toStdString() : "";
  };
  const auto walk = [&](bool forward) {
    std::vector<std::string> boxes;
    int heads = 0;
    for (int step = 0; step < 20 * kGroups; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
      QWidget* now = QApplication::focusWidget();
      if (!now) break;
      const std::string text = stop(now);
      if (text.starts_with("/")) boxes.push_back(text);
      if (text == "Select extras") ++heads;
      if (now == view->trashButton() || (!forward && heads == kGroups)) break;
    }
    return std::pair{boxes, heads};
  };
  list->rows().front()->selectExtrasButton()->setFocus(Qt::TabFocusReason);
  const auto [forward, forwardHeads] = walk(true);
  EXPECT_EQ(QApplication::focusWidget(), view->trashButton());
  EXPECT_EQ(forward, want);
  const auto [backward, heads] = walk(false);
  EXPECT_EQ(heads, kGroups);
  EXPECT_EQ(backward, std::vector<std::string>(want.rbegin(), want.rend()));
  // Space on the box that has the keyboard unticks its file: the last group's copy, out of view.
  for (int step = 0; step < 20 * kGroups && stop(QApplication::focusWidget()) != want.back(); ++step)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(stop(QApplication::focusWidget()), want.back());
  ASSERT_TRUE(model->scanSession().remove().contains(want.back()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(model->scanSession().remove().contains(want.back()));
  EXPECT_FALSE(lineOf(want.back())->tickBox()->isChecked());
}

// A group of a saved scan whose copy was gone at start is left out; the groups shown are
// numbered #1, #2 without a gap, in the list and in the results tree, and each keeps its stored
// id, by which the cleanup and the tool name it.
TEST_F(ResultsViewTest, GroupsAreNumberedAsShownWhenASavedGroupWasGoneAtStart) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  auto b1 = file("keep/b", "beta!"), b2 = file("copies/b", "beta!");
  auto c1 = file("keep/c", "gamma"), c2 = file("copies/c", "gamma");
  const zwil::ScanResult scan =
      scanOf({group(1, a1, {a2}), group(2, b1, {b2}), group(3, c1, {c2})});
  fs::remove(b2.path);
  open(scan);
  zwil::ResultsGroupList* list = view->groupList();
  ASSERT_EQ(list->groups().size(), 2u);
  EXPECT_EQ(list->groups()[1]->id, 3);
  const std::vector<GroupRow*> rows = list->rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->titleLabel()->text(), "#1 · Identical");
  EXPECT_EQ(rows[1]->titleLabel()->text(), "#2 · Identical");
  const zwil::ResultsModel& tree = model->scanSession().results();
  EXPECT_EQ(tree.data(tree.index(1, 0), Qt::DisplayRole).toString(), "#2");
  EXPECT_EQ(tree.data(tree.index(1, 0), zwil::ResultsModel::groupIdRole).toLongLong(), 3);
}

TEST_F(ResultsViewTest, OnlyTheGroupsInViewExistAsWidgets) {
  open(manyGroups(400, 2), {900, 720});
  zwil::ResultsGroupList* list = view->groupList();
  ASSERT_EQ(list->groups().size(), 400u);
  const size_t rowsShown = list->rows().size();
  EXPECT_GT(rowsShown, 0u);
  EXPECT_LT(rowsShown, 40u);
  EXPECT_EQ(list->rows().front()->titleLabel()->text(), "#1 · Identical");
  // Scrolled to the end, the last group is made and the first ones are gone.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  settle();
  const std::vector<GroupRow*> rows = list->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back()->titleLabel()->text(), "#400 · Identical");
  EXPECT_LT(rows.size(), 40u);
  const std::vector<FileLine*> lines = list->lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()->file().path, (home.work() / "copies2/f400").string());
  // A tick from a model operation reaches the lines on screen.
  model->scanSession().selectNone(*list->groups().back());
  EXPECT_FALSE(list->lines().back()->tickBox()->isChecked());
}

}  // namespace
}  // namespace testing_support
