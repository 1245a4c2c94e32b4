// The window by keyboard alone: Tab and Shift+Tab go round every control in reading order, as
// often as they are pressed; every control that takes the keyboard shows it with a ring that
// stands out at 3:1 in the appearance of the run; controls have names a listener can tell apart.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "OstraCore/VelmRGB.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmToast.h"
#include "WindowGallery.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Views/AppMenus.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilBrumoApp/Views/PhotosCard.h"
#include "ZwilBrumoApp/Views/ResultsFilter.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/ResultsView.h"
#include "ZwilBrumoApp/Views/SkippedNotes.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::MainView;

// What a screen reader reads of a control: its name and, when it adds to it, its description.
std::string heard(QWidget* widget) {
  if (!widget) return "(nothing)";
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (!face) return "(no interface)";
  const QString name = face->text(QAccessible::Name);
  const QString description = face->text(QAccessible::Description);
  return (name + (description.isEmpty() || description == name ? QString() : " · " + description))
      .toStdString();
}

// A stop of Tab as the test names it: the name, and the description where it tells two
// controls of one name apart (a file's box).
std::string stopOf(QWidget* widget) {
  if (qobject_cast<QCheckBox*>(widget)) return heard(widget);
  QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  return face ? face->text(QAccessible::Name).toStdString() : "(nothing)";
}

std::string joined(const std::vector<std::string>& stops) {
  std::string out;
  for (const std::string& stop : stops) out += (out.empty() ? "" : " | ") + stop;
  return out;
}

double contrast(const QColor& a, const QColor& b) {
  return ostra::VelmRGB(a.name().toStdString()).contrast(ostra::VelmRGB(b.name().toStdString()));
}

class KeyboardTest : public AppTest {
 protected:
  void SetUp() override {
    if (ostra::ostraIsVietnamese()) GTEST_SKIP() << "English texts";
  }
  void TearDown() override {
    window.reset();
    model.reset();
  }

  fs::path homeFolder() const { return home.root() / "home"; }

  // A file under the home folder, as a walk lists it.
  zwil::FileEntry atHome(const std::string& relative, const std::string& content) const {
    writeFile(homeFolder() / relative, content);
    return entryFor(homeFolder() / relative);
  }

  void openWindow() {
    model = makeModel();
    window = std::make_unique<zwil::MainWindow>(*model, updater, &thumbnails);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    finish(*model);
    ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
    settle();
  }

  // `groups` groups of a keeper and a copy of one name in another folder, below them the note on
  // a folder that could not be read, a photo card and the offer to undo a cleanup: every kind of
  // control the results screen has.
  void openResults(int groups) {
    zwil::CleanupJournal cleanup;
    cleanup.created = zwil::dateFromMillis(1'500'000'000'000.0);
    cleanup.moves = {{"/a", "/t/a", 1}};
    store().record(cleanup);
    savePhotoPair();
    std::vector<zwil::DupGroup> all;
    for (int n = 1; n <= groups; ++n) {
      const std::string name = "same name " + std::to_string(n) + ".bin";
      const std::string content = "content " + std::to_string(n);
      all.push_back(group(n, atHome("keep/" + name, content), {atHome("copies/" + name, content)}));
    }
    zwil::ScanResult result = scanOf(std::move(all));
    result.stats.unreadableFolders = {
        {(homeFolder() / "locked").string(), zwil::UncheckedFolder::Reason::unreadable}};
    store().save(result);
    openWindow();
    ASSERT_NE(results(), nullptr);
  }

  zwil::ResultsView* results() const {
    return qobject_cast<zwil::ResultsView*>(window->mainView()->screenWidget());
  }
  zwil::WelcomeView* welcome() const {
    return qobject_cast<zwil::WelcomeView*>(window->mainView()->screenWidget());
  }
  QWidget* newScanButton() const {
    return window->toolBar()->widgetForAction(window->mainView()->newScanAction());
  }

  // Presses Tab (or Shift+Tab) `times` times; the stops met.
  std::vector<std::string> press(int times, bool forward) {
    std::vector<std::string> stops;
    for (int n = 0; n < times; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
      stops.push_back(stopOf(QApplication::focusWidget()));
    }
    return stops;
  }

  std::unique_ptr<zwil::BrumoModel> model;
  zwil::ThumbnailPool thumbnails;
  ostra::UpdaterModel updater;
  std::unique_ptr<zwil::MainWindow> window;
};

// The window opens with the keyboard on New Scan, at its top; from there Tab goes through every
// control of a three-group results screen in reading order, inside each line to its last button
// and past the last group to the footer (the note above the photo card above the last cleanup),
// then round again; Shift+Tab goes the same way back. The filter is one stop, its chosen segment
// (the arrows choose among its segments, as among radio buttons). Two boxes of one file name are
// told apart by the folders read with them.
TEST_F(KeyboardTest, TabAndShiftTabGoRoundEveryControlOfTheResultsInReadingOrder) {
  constexpr int kGroups = 3;
  openResults(kGroups);
  zwil::ResultsView* view = results();
  EXPECT_EQ(QApplication::focusWidget(), newScanButton()) << stopOf(QApplication::focusWidget());
  std::vector<std::string> cycle = {"New Scan", "Smart Clean", "All"};
  for (int n = 1; n <= kGroups; ++n) {
    cycle.insert(cycle.end(), {"Select extras", "Keep all"});
    const std::string name = "same name " + std::to_string(n) + ".bin";
    for (const char* folder : {"~/keep", "~/copies"})
      cycle.insert(cycle.end(), {"Move " + name + " to the Trash · " + folder, "Keep only this",
                                 "Open to check", "Show in Folder"});
  }
  // The footer: the note's button, the photo card's buttons, then the last cleanup's.
  ASSERT_NE(view->skippedNotes()->unreadableButton(), nullptr);
  cycle.push_back(stopOf(view->skippedNotes()->unreadableButton()));
  std::vector<std::string> photoButtons;
  for (QAbstractButton* button : view->photosCard()->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(view->photosCard()) && (button->focusPolicy() & Qt::TabFocus))
      photoButtons.push_back(stopOf(button));
  ASSERT_FALSE(photoButtons.empty());
  cycle.insert(cycle.end(), photoButtons.begin(), photoButtons.end());
  cycle.insert(cycle.end(), {"Undo", "Move Selected to Trash"});
  const int stops = static_cast<int>(cycle.size());

  newScanButton()->setFocus(Qt::TabFocusReason);
  settle();
  std::vector<std::string> twice(cycle.begin() + 1, cycle.end());
  twice.insert(twice.end(), cycle.begin(), cycle.end());
  twice.push_back(cycle.front());
  const std::vector<std::string> forward = press(2 * stops, true);
  EXPECT_EQ(joined(forward), joined(twice));

  std::vector<std::string> back(twice.rbegin() + 1, twice.rend());
  back.push_back(cycle.front());
  const std::vector<std::string> backward = press(2 * stops, false);
  EXPECT_EQ(joined(backward), joined(back));
  std::printf("%d controls a round; Tab and Shift+Tab %d times each; a round: %s\n", stops,
              2 * stops,
              joined(std::vector<std::string>(forward.begin(), forward.begin() + stops)).c_str());
  std::printf("back: %s\n",
              joined(std::vector<std::string>(backward.begin(), backward.begin() + stops)).c_str());
}

// An undo started from the keyboard while the user is at the top of a long list: the list keeps
// its place, the keyboard comes back to a control in view, and the undo's message keeps clear of
// the status it leaves (the cleanup's file is not in the Trash: one could not be restored).
TEST_F(KeyboardTest, AnUndoKeepsTheListsPlaceTheKeyboardNearAndItsMessageClearOfText) {
  openResults(12);
  zwil::ResultsGroupList* list = results()->groupList();
  ASSERT_GT(list->contentHeight(), 2 * list->viewport()->height());
  QWidget* pressed = list->rows().front()->keepAllButton();
  pressed->setFocus(Qt::TabFocusReason);
  const int place = list->verticalScrollBar()->value();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  finish(*model);
  settle();
  ASSERT_NE(results()->statusBanner(), nullptr);
  EXPECT_EQ(list->verticalScrollBar()->value(), place);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(list->isAncestorOf(focus)) << stopOf(focus);
  const QRect at(focus->mapTo(list->viewport(), QPoint(0, 0)), focus->size());
  EXPECT_TRUE(list->viewport()->rect().contains(at)) << stopOf(focus);
  ostra::VelmToast* toast = window->mainView()->toast();
  ASSERT_TRUE(toast->message());
  const auto inWindow = [&](QWidget* widget) {
    return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
  };
  EXPECT_FALSE(inWindow(toast->capsule()).intersects(inWindow(results()->statusBanner())));
  writeGalleryPng(window.get(), "undo-message");
}

// The undo's message takes room below the list for a while, and may come after the keyboard is
// back in the list: the box with the keyboard, on the last line wholly in view, stays in view.
TEST_F(KeyboardTest, TheFocusedControlStaysInViewWhileTheUndosMessageTakesRoom) {
  openResults(12);
  zwil::ResultsGroupList* list = results()->groupList();
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  finish(*model);
  settle();
  const std::optional<std::string> message = model->cleanup().toast();
  ASSERT_TRUE(message);
  model->cleanup().setToast(std::nullopt);
  settle();

  const QRect view = list->viewport()->rect();
  const auto at = [&](QWidget* widget) {
    return QRect(widget->mapTo(list->viewport(), QPoint(0, 0)), widget->size());
  };
  zwil::FileLine* lowest = nullptr;
  for (zwil::FileLine* line : list->lines())
    if (view.contains(at(line)) && (!lowest || at(line).top() > at(lowest).top())) lowest = line;
  ASSERT_NE(lowest, nullptr);
  const int room = view.bottom() - at(lowest).bottom();
  lowest->tickBox()->setFocus(Qt::OtherFocusReason);
  const int before = view.height();
  model->cleanup().setToast(message);
  settle();
  ASSERT_TRUE(window->mainView()->toast()->message());
  // The message takes more than the room below the line: left where it was, the box would be cut.
  ASSERT_GT(before - list->viewport()->height(), room);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, lowest->tickBox()) << stopOf(focus);
  EXPECT_TRUE(list->viewport()->rect().contains(at(focus)))
      << stopOf(focus) << " at " << at(focus).y() << ", the view " << list->viewport()->height()
      << " high";
  writeGalleryPng(window.get(), "undo-message-focus-near-bottom");
}

// What is scrolled out of view is not showing to a screen reader, nor anything in it, while
// what has any part in view is: in the results list (lines made ahead, group heads, the note,
// the photo card, the last cleanup's line and Undo) and on the welcome screen, a standard
// scroll area. A group head or the footer cut by the view's edge shows, its controls beyond the
// edge do not.
TEST_F(KeyboardTest, WhatIsScrolledOutOfViewIsNotShowingChildrenIncluded) {
  openResults(12);
  zwil::ResultsView* results = this->results();
  zwil::ResultsGroupList* list = results->groupList();
  const auto showing = [](QWidget* widget) {
    const QAccessible::State state = QAccessible::queryAccessibleInterface(widget)->state();
    return !state.invisible && !state.offscreen;
  };
  const auto inView = [](QAbstractScrollArea* area, QWidget* widget) {
    return widget->isVisible() &&
           QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size())
               .intersects(area->viewport()->rect());
  };
  // Every widget in the area's view, and the named ones: not showing when wholly out of view,
  // showing when any of it is in view (unless hidden from a reader as decoration).
  const auto check = [&](QAbstractScrollArea* area, const std::string& when,
                         std::vector<std::pair<QWidget*, bool>> named) {
    int shown = 0, hidden = 0;
    for (QWidget* widget : area->viewport()->findChildren<QWidget*>()) {
      if (widget->size().isEmpty() || widget->hasFocus()) continue;
      const bool is = showing(widget);
      const bool decoration = QAccessible::queryAccessibleInterface(widget)->state().invisible;
      const std::string where =
          when + ": " + widget->metaObject()->className() + " \"" + stopOf(widget) + "\" at " +
          std::to_string(widget->mapTo(area->viewport(), QPoint(0, 0)).y()) + " in a view " +
          std::to_string(area->viewport()->height()) + " high";
      if (!inView(area, widget)) {
        EXPECT_FALSE(is) << where;
      } else if (!decoration) {
        EXPECT_TRUE(is) << where;
      }
      ++(is ? shown : hidden);
    }
    EXPECT_GT(shown, 0) << when;
    EXPECT_GT(hidden, 0) << when;
    for (const auto& [widget, is] : named) {
      ASSERT_NE(widget, nullptr) << when;
      EXPECT_EQ(showing(widget), is) << when << ": " << stopOf(widget);
    }
  };
  // Scrolls `area` so that `widget` is cut by the view's bottom edge a few pixels below its top,
  // or by the top edge a few pixels above its bottom.
  const auto cut = [&](QAbstractScrollArea* area, QWidget* widget, bool atBottom) {
    QScrollBar* bar = area->verticalScrollBar();
    const int top = widget->mapTo(area->viewport(), QPoint(0, 0)).y();
    bar->setValue(bar->value() +
                  (atBottom ? top - (area->viewport()->height() - 6) : top + widget->height() - 6));
    settle();
  };
  newScanButton()->setFocus(Qt::OtherFocusReason);
  QWidget* footer = results->undoBar()->parentWidget();
  QWidget* note = results->skippedNotes()->unreadableButton();

  check(list, "the list at the top",
        {{footer, false}, {results->undoButton(), false}, {note, false}});
  ASSERT_GT(list->rows().size(), 2u);
  zwil::GroupRow* head = list->rows()[2];
  cut(list, head, false);
  check(list, "a group head cut by the top",
        {{head, true}, {head->keepAllButton(), false}, {head->selectExtrasButton(), false}});
  cut(list, footer, true);
  check(list, "the footer cut by the bottom",
        {{footer, true}, {results->undoButton(), false}, {results->photosCard(), false}});
  // The box with the keyboard still shows when scrolled away.
  QWidget* box = nullptr;
  for (zwil::FileLine* line : list->lines())
    if (!box && inView(list, line->tickBox())) box = line->tickBox();
  ASSERT_NE(box, nullptr);
  box->setFocus(Qt::OtherFocusReason);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  settle();
  ASSERT_FALSE(inView(list, box));
  check(list, "the list at the end", {{footer, true}, {results->undoButton(), true}, {box, true}});

  // The welcome screen, with rows of chosen folders, in a window small enough to scroll.
  window->menus()->newScan()->trigger();
  settle();
  zwil::WelcomeView* view = welcome();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> folders;
  for (int n = 1; n <= 12; ++n) {
    folders.push_back((homeFolder() / ("chosen " + std::to_string(n))).string());
    fs::create_directories(folders.back());
  }
  model->session().setFolders(folders);
  window->resize(window->minimumSize());
  settle();
  QScrollArea* area = view->scrollArea();
  ASSERT_GT(area->verticalScrollBar()->maximum(), area->viewport()->height() / 4);
  area->verticalScrollBar()->setValue(0);
  settle();
  // The first and the last of the screen's parts.
  QWidget* highest = nullptr;
  QWidget* lowest = nullptr;
  for (QWidget* part : area->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!part->isVisible()) continue;
    if (!highest || part->y() < highest->y()) highest = part;
    if (!lowest || part->y() > lowest->y()) lowest = part;
  }
  check(area, "the welcome screen at the top", {{lowest, false}, {highest, true}});
  cut(area, view->scanButton(), true);
  check(area, "the scan button cut by the bottom", {{view->scanButton(), true}, {lowest, false}});
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  settle();
  check(area, "the welcome screen at the end", {{highest, false}, {lowest, true}});
}

// "New Scan" is in the File menu with the usual shortcut for "new", enabled exactly while the
// results are on screen, and takes the window back to the welcome screen from the keyboard.
TEST_F(KeyboardTest, NewScanIsInTheFileMenuWithCtrlN) {
  openResults(1);
  QAction* command = window->menus()->newScan();
  ASSERT_NE(command, nullptr);
  QMenu* file = window->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().front(), command);
  EXPECT_EQ(command->text(), "New Scan");
  EXPECT_EQ(command->shortcut(), QKeySequence(QKeySequence::New));
  EXPECT_TRUE(command->isEnabled());
  EXPECT_TRUE(newScanButton()->focusPolicy() & Qt::TabFocus);
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  settle();
  EXPECT_EQ(window->mainView()->screen(), MainView::Screen::welcome);
  EXPECT_FALSE(command->isEnabled());
}

// Two lines of one file name in different folders, a box and the options' fields, as a screen
// reader reads them.
TEST_F(KeyboardTest, ControlsHaveNamesAListenerCanActOn) {
  openResults(1);
  const std::vector<zwil::FileLine*> lines = results()->groupList()->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(heard(lines[0]), "Keep: same name 1.bin, 9 bytes · ~/keep");
  EXPECT_EQ(heard(lines[1]), "Will move to Trash: same name 1.bin, 9 bytes · ~/copies");
  EXPECT_EQ(heard(lines[1]->tickBox()), "Move same name 1.bin to the Trash · ~/copies");
  std::printf("two lines of one name: \"%s\" and \"%s\"; a box: \"%s\"\n", heard(lines[0]).c_str(),
              heard(lines[1]).c_str(), heard(lines[1]->tickBox()).c_str());

  window->menus()->newScan()->trigger();
  settle();
  zwil::WelcomeView* view = welcome();
  ASSERT_NE(view, nullptr);
  view->optionsLink()->click();
  settle();
  struct Field {
    QLineEdit* field;
    std::string heard;
    QString label;
  };
  for (const Field& c :
       {Field{view->minSizeField(), "Ignore files under (MB)", "Ignore files under"},
        Field{view->yearField(), "Photos from year · Empty for all years", "Photos from year"}}) {
    EXPECT_EQ(heard(c.field), c.heard);
    std::printf("option field: \"%s\"\n", heard(c.field).c_str());
    // The label on screen is the field's label for a screen reader too.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.field);
    const auto labels = face->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1) << c.heard;
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), c.label);
  }
}

// The focus ring of a card, the Scan button and a filter segment, and the filter's edges, each
// against what lies beside it, in the appearance of the run (the four are run separately): at
// least 3:1, the least for controls. The pictures go to the gallery.
TEST_F(KeyboardTest, FocusRingsAndTheFiltersEdgesStandOutInEveryAppearance) {
  constexpr double kLeast = 3.0;
  const auto image = [&] {
    settle();
    return window->grab().toImage();
  };
  const auto pixel = [&](const QImage& shot, QWidget* control, QPoint at) {
    const QPoint inWindow = control->mapTo(window.get(), at);
    const qreal scale = shot.devicePixelRatio();
    return shot.pixelColor(static_cast<int>(inWindow.x() * scale),
                           static_cast<int>(inWindow.y() * scale));
  };
  // `what`'s colour at `at` in `control` against the colour at `beside`, at least 3:1.
  const auto check = [&](const char* what, QWidget* control, QPoint at, QPoint beside) {
    const QImage shot = image();
    const QColor edge = pixel(shot, control, at);
    const QColor next = pixel(shot, control, beside);
    const double ratio = contrast(edge, next);
    std::printf("%s: %s beside %s, %.2f:1\n", what, edge.name().toStdString().c_str(),
                next.name().toStdString().c_str(), ratio);
    EXPECT_GE(ratio, kLeast) << what << ": " << edge.name().toStdString() << " beside "
                             << next.name().toStdString();
    return edge;
  };
  const auto left = [](QWidget* control, int x) { return QPoint(x, control->height() / 2); };

  fs::create_directories(zwil::QuickFolders::list()[0].folder);
  openWindow();
  zwil::WelcomeView* view = welcome();
  ASSERT_NE(view, nullptr);
  // The photo library's card, not chosen, beside the chosen Downloads card.
  ostra::VelmCard* card = view->cards().back();
  ostra::VelmCard* chosen = view->cards().front();
  ASSERT_TRUE(card->isVisible() && !card->selected() && chosen->selected());
  // The window opens with the keyboard on its first card, which may be this one.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  const QColor unfocused = pixel(image(), card, left(card, 1));
  card->setFocus(Qt::TabFocusReason);
  EXPECT_NE(check("focused card's ring", card, left(card, 1), left(card, -3)).rgb(),
            unfocused.rgb());
  writeGalleryPng(window.get(), "focus-card");
  // A chosen card's border is in the ring's colour too: the gap keeps the two apart.
  chosen->setFocus(Qt::TabFocusReason);
  check("focused chosen card's ring", chosen, left(chosen, 1), left(chosen, -3));
  check("focused chosen card's ring against its gap", chosen, left(chosen, 1), left(chosen, 3));
  writeGalleryPng(window.get(), "focus-chosen-card");
  QWidget* scan = view->scanButton()->button();
  ASSERT_TRUE(scan->isEnabled());
  scan->setFocus(Qt::TabFocusReason);
  check("focused Scan button's ring", scan, left(scan, 1), left(scan, -3));
  writeGalleryPng(window.get(), "focus-scan");

  window.reset();
  openResults(2);
  zwil::ResultsFilter* filter = results()->filter();
  QWidget* all = filter->segment(zwil::GroupFilter::all);
  QWidget* identical = filter->segment(zwil::GroupFilter::identical);
  check("filter's left edge", all, left(all, 0), left(all, -3));
  check("filter's top edge", identical, QPoint(identical->width() / 2, 0),
        QPoint(identical->width() / 2, -3));
  all->setFocus(Qt::TabFocusReason);
  check("focused filter segment's ring", all, left(all, 1), left(all, -3));
  writeGalleryPng(window.get(), "focus-filter");
  // The style's own controls show the keyboard focus once Tab moved it: New Scan after the
  // trash button, a line's box and its open button.
  const auto tabFrom = [&](QWidget* before, const char* picture) {
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    writeGalleryPng(window.get(), picture);
  };
  zwil::FileLine* line = results()->groupList()->lines().front();
  tabFrom(results()->trashButton(), "focus-new-scan");
  EXPECT_EQ(QApplication::focusWidget(), newScanButton());
  tabFrom(results()->groupList()->rows().front()->keepAllButton(), "focus-box");
  EXPECT_EQ(QApplication::focusWidget(), line->tickBox());
  tabFrom(line->keepOnlyButton(), "focus-open");
  EXPECT_EQ(QApplication::focusWidget(), line->openButton());
}

}  // namespace
}  // namespace testing_support
