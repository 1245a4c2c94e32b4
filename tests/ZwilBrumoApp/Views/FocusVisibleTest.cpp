// Every control that takes the focus shows it: with the focus, at least as many of its pixels
// change by 3:1 or more as its outline is long, in the appearance of the run (CTest runs these
// in all four). The pictures of each control, focused and not, go to the window gallery.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "FocusIndicator.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/OstraSettingsView.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRoot.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/ResultsView.h"
#include "ZwilBrumoApp/Views/ScanningView.h"
#include "ZwilBrumoApp/Views/SettingsEntry.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

bool takesFocus(const QWidget* widget) {
  // A control that hands the focus on (a tab widget to its tab bar) is measured as that one.
  return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
         !widget->focusProxy() && !qobject_cast<const QAbstractScrollArea*>(widget);
}

// A name for the table: what a screen reader calls the control, or its kind.
std::string nameOf(QWidget* control) {
  QString name;
  if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control))
    name = face->text(QAccessible::Name);
  if (name.isEmpty()) name = control->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(control->metaObject()->className());
  return name.toStdString();
}

// A file name of the name, without what a file system would not take.
std::string pictureName(const std::string& screen, int index, const std::string& name) {
  std::string out = "focus-" + screen + "-" + std::to_string(index) + "-";
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) out += c;
    else if (out.back() != '-') out += '-';
  }
  return out;
}

class FocusVisibleTest : public AppTest {
 protected:
  ostra::UpdaterModel updater;
  zwil::ThumbnailPool thumbnails;  // outlives the window's file lines
  std::unique_ptr<zwil::BrumoModel> model;
  std::unique_ptr<zwil::MainWindow> window;

  void SetUp() override {
    if (ostra::ostraIsVietnamese()) GTEST_SKIP() << "English names";
  }
  void TearDown() override {
    window.reset();
    model.reset();
  }

  // The main window over `shown`, active and tall enough that every control of a screen is in
  // view at once.
  void openWindow(std::unique_ptr<zwil::BrumoModel> shown) {
    model = std::move(shown);
    window = std::make_unique<zwil::MainWindow>(*model, updater, &thumbnails);
    window->resize(960, 1400);
    activate(window.get());
    finish(*model);
    ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  }

  static void activate(QWidget* top) {
    top->show();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }

  // Two groups of a keeper and a copy, a photo card and the offer to undo a cleanup.
  void openResults() {
    zwil::CleanupJournal undoable;
    undoable.created = zwil::dateFromMillis(1'500'000'000'000.0);
    undoable.moves = {{"/a", "/t/a", 1}};
    store().record(undoable);
    savePhotoPair();
    openWindow(showing(
        scanOf({group(1, file("keep/file 1.bin", "one"), {file("copies/file 1.bin", "one")}),
                group(2, file("keep/file 2.bin", "two"), {file("copies/file 2.bin", "two")})})));
  }

  // Measures every control of `top` that takes the focus and is in view; returns them by the
  // control. Prints the table.
  std::map<QWidget*, FocusChange> measureAll(QWidget* top, const std::string& screen) {
    std::map<QWidget*, FocusChange> table;
    int index = 0;
    for (QWidget* control : top->findChildren<QWidget*>()) {
      if (!takesFocus(control)) continue;
      for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(control, 8, 8);
      settle();
      if (control->visibleRegion().boundingRect() != control->rect()) continue;
      const std::string name = nameOf(control);
      const FocusChange change = measureFocus(control, pictureName(screen, ++index, name));
      std::printf("%-10s %-40s %4dx%-3d %s\n", screen.c_str(), name.c_str(), control->width(),
                  control->height(), change.text().c_str());
      EXPECT_TRUE(change.enough()) << screen << ": " << name << " ("
                                   << control->metaObject()->className() << "): " << change.text();
      table[control] = change;
    }
    return table;
  }
};

// The welcome screen with a further folder chosen and the options open: the cards, the folder's
// remove button, the two links, the options' box and fields, Scan.
TEST_F(FocusVisibleTest, EveryControlOfTheWelcomeScreenShowsItsFocus) {
  fs::create_directories(zwil::QuickFolders::list()[0].folder);
  openWindow(makeModel());
  auto* view = qobject_cast<zwil::WelcomeView*>(window->mainView()->screenWidget());
  ASSERT_NE(view, nullptr);
  model->session().setFolders({folder("further")});
  view->optionsLink()->click();
  settle();
  const auto table = measureAll(window.get(), "welcome");
  for (QWidget* named : std::vector<QWidget*>{view->otherFolderLink(), view->optionsLink(),
                                              view->scanButton()->button(), view->cards().front(),
                                              view->cards().back()})
    EXPECT_TRUE(table.contains(named)) << nameOf(named) << " not measured";
  EXPECT_GE(table.size(), 9u);
}

// The scanning screen's Stop, on which the program puts the focus when a scan starts.
TEST_F(FocusVisibleTest, StopShowsItsFocus) {
  model = makeModel();
  auto view = std::make_unique<zwil::ScanningView>(model->scanSession());
  ostra::velmRoot(view.get(), ostra::VelmBrands::zwilbrumo());
  view->resize(600, 400);
  activate(view.get());
  const auto table = measureAll(view.get(), "scanning");
  ASSERT_TRUE(table.contains(view->stopButton()));
}

// The results: New Scan, the filter, each line's box, "Keep only this", open and show buttons,
// the groups' buttons, the cleanup buttons, the photo card's and the undo offer's buttons.
TEST_F(FocusVisibleTest, EveryControlOfTheResultsShowsItsFocus) {
  openResults();
  auto* results = qobject_cast<zwil::ResultsView*>(window->mainView()->screenWidget());
  ASSERT_NE(results, nullptr);
  const auto table = measureAll(window.get(), "results");
  zwil::FileLine* line = results->groupList()->lines().front();
  for (QWidget* named : std::vector<QWidget*>{
           line->tickBox(), line->keepOnlyButton(), line->openButton(), line->revealButton(),
           window->toolBar()->widgetForAction(window->mainView()->newScanAction())})
    EXPECT_TRUE(table.contains(named)) << nameOf(named) << " not measured";
  EXPECT_GE(table.size(), 20u);
}

// The settings window, each tab in turn: the tab bar and every control of the tab shown.
TEST_F(FocusVisibleTest, EveryControlOfTheSettingsWindowShowsItsFocus) {
  QPointer<ostra::OstraSettingsView> settings = zwil::openSettings(updater);
  ASSERT_TRUE(settings);
  settings->resize(settings->width(), 1200);
  activate(settings);
  size_t measured = 0;
  for (int tab = 0; tab < settings->tabs()->count(); ++tab) {
    settings->tabs()->setCurrentIndex(tab);
    settle();
    measured += measureAll(settings, "settings" + std::to_string(tab)).size();
  }
  EXPECT_GE(measured, static_cast<size_t>(settings->tabs()->count()));
  delete settings;
}

// One rule for every kind: the focus shows the same whether Tab, a click or the program moved it.
TEST_F(FocusVisibleTest, TheFocusShowsHoweverItCame) {
  openResults();
  auto* results = qobject_cast<zwil::ResultsView*>(window->mainView()->screenWidget());
  ASSERT_NE(results, nullptr);
  zwil::FileLine* line = results->groupList()->lines().front();
  int index = 0;
  for (QWidget* control :
       std::vector<QWidget*>{line->tickBox(), line->keepOnlyButton(), line->openButton()}) {
    SCOPED_TRACE(nameOf(control));
    // In the list already: Tab from outside it enters at its first control in view.
    control->setFocus(Qt::OtherFocusReason);
    const FocusChange byTab = measureFocus(control, pictureName("rule", ++index, nameOf(control)));
    ASSERT_TRUE(byTab.enough()) << byTab.text();
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::MouseFocusReason}) {
      control->clearFocus();
      settle();
      const QImage before =
          window->grab(QRect(control->mapTo(window.get(), QPoint()), control->size())).toImage();
      control->setFocus(reason);
      settle();
      const QImage after =
          window->grab(QRect(control->mapTo(window.get(), QPoint()), control->size())).toImage();
      const FocusChange change = focusChange(before.convertToFormat(QImage::Format_RGB32),
                                             after.convertToFormat(QImage::Format_RGB32));
      EXPECT_EQ(change.changed, byTab.changed) << "reason " << reason;
    }
  }
}

}  // namespace
}  // namespace testing_support
