// The main window as a user drives it, headless: its menus and shortcuts, drops onto it, the
// screens it switches between, the welcome and scanning screens, and the road from choosing a
// folder to an undone cleanup, with the files on disk and in the Trash of the temporary home
// checked after each step. Pictures of the screens go to the gallery.
#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/OstraSettingsView.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmSurface.h"
#include "OstraUI/VelmToast.h"
#include "Platform/Trash.h"
#include "WindowGallery.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Views/AppInfo.h"
#include "ZwilBrumoApp/Views/AppMenus.h"
#include "ZwilBrumoApp/Views/BusyLine.h"
#include "ZwilBrumoApp/Views/BusySpinner.h"
#include "ZwilBrumoApp/Views/ClampedLabel.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilBrumoApp/Views/PhotosCard.h"
#include "ZwilBrumoApp/Views/ResultsView.h"
#include "ZwilBrumoApp/Views/ScanningView.h"
#include "ZwilBrumoApp/Views/SecondaryLabel.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "support/AsUser.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::appInfo;
using zwil::BrumoModel;
using zwil::MainView;
using zwil::MainWindow;
using Screen = zwil::MainView::Screen;

bool english() { return !ostra::ostraIsVietnamese(); }

class WindowTest : public AppTest {
 protected:
  std::unique_ptr<BrumoModel> model;
  zwil::ThumbnailPool thumbnails;
  std::unique_ptr<MainWindow> window;
  ostra::UpdaterModel updater;

  void open() {
    if (!model) model = makeModel();
    window = std::make_unique<MainWindow>(*model, updater, &thumbnails);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    counted();
  }
  // Waits for the quick folders' count the window asked for on a worker.
  void counted() {
    ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  }
  // The window comes back into use after the user worked elsewhere.
  void activate() {
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(welcome(), &activation);
    counted();
  }
  void TearDown() override {
    window.reset();
    model.reset();
  }
  MainView& view() const { return *window->mainView(); }
  zwil::WelcomeView* welcome() const { return qobject_cast<zwil::WelcomeView*>(view().screenWidget()); }
  void ctrl(Qt::Key key) { QTest::keyClick(window.get(), key, Qt::ControlModifier); }
  // Chooses exactly these folders.
  void choose(const std::vector<std::string>& folders) {
    for (const std::string& f : std::vector<std::string>(model->session().folders()))
      model->session().removeFolder(f);
    model->session().setFolders(folders);
  }

  // A drag of `urls` entering, then dropped (or leaving) on the main view; returns whether the
  // drop was accepted.
  bool drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &enter);
    // A drag the window refused at the door is never dropped.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &dropped);
    return dropped.isAccepted();
  }
};

TEST_F(WindowTest, TheWindowHasItsTitleSizesAndBrand) {
  open();
  EXPECT_EQ(window->objectName(), "main");
  EXPECT_EQ(window->windowTitle(), "ZwilBrumo");
  EXPECT_EQ(window->size(), QSize(900, 720));
  // The content keeps at least 720 x 600; the window adds its menu bar to that.
  EXPECT_GE(window->minimumSize().width(), 720);
  EXPECT_GE(window->minimumSize().height(), 600 + window->menuBar()->height());
  EXPECT_EQ(view().screen(), Screen::welcome);
  EXPECT_FALSE(window->toolBar()->isVisible());
  // A forced appearance holds from the first show.
  const char* forced = std::getenv("OSTRA_APPEARANCE");
  const int lightness = window->palette().color(QPalette::Window).lightness();
  if (forced && std::string(forced) == "dark") {
    EXPECT_LT(lightness, 96);
  }
  if (forced && std::string(forced) == "light") {
    EXPECT_GT(lightness, 160);
  }
}

TEST_F(WindowTest, MenusOfferTheCommandsWithCtrlShortcutsAndFollowTheModel) {
  fs::create_directories(zwil::QuickFolders::list()[0].folder);
  open();
  // Each menu highlights in the brand's colour, as the window does.
  for (QAction* menu : window->menuBar()->actions())
    EXPECT_EQ(menu->menu()->palette().color(QPalette::Highlight).name(),
              window->palette().color(QPalette::Highlight).name())
        << menu->text().toStdString();
  zwil::AppMenus& menus = *window->menus();
  const struct {
    QAction* action;
    QKeySequence keys;
  } table[] = {{menus.addFolder(), QKeySequence(Qt::CTRL | Qt::Key_O)},
               {menus.scan(), QKeySequence(Qt::CTRL | Qt::Key_R)},
               {menus.settings(), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
               {menus.quit(), QKeySequence(Qt::CTRL | Qt::Key_Q)},
               {menus.undo(), QKeySequence(Qt::CTRL | Qt::Key_Z)},
               {menus.about(), QKeySequence()}};
  for (const auto& row : table) EXPECT_EQ(row.action->shortcut(), row.keys) << row.action->objectName().toStdString();
  if (english()) {
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));
    EXPECT_EQ(menus.addFolder()->text(), "Add Folder…");
    EXPECT_EQ(menus.undo()->text(), "Undo Last Cleanup");
  }

  // Shown with nothing chosen, the welcome screen chose Downloads: Scan can start.
  ASSERT_EQ(model->session().folders().size(), 1u);
  EXPECT_TRUE(menus.scan()->isEnabled());
  choose({});
  EXPECT_FALSE(menus.scan()->isEnabled());
  EXPECT_TRUE(menus.addFolder()->isEnabled());
  EXPECT_FALSE(menus.undo()->isEnabled());

  // Ctrl+O asks for folders; the chosen ones are added.
  answers.folders = {folder("picked")};
  ctrl(Qt::Key_O);
  ASSERT_EQ(answers.chooserMessages.size(), 1u);
  EXPECT_EQ(model->session().folders(), answers.folders);
  ASSERT_TRUE(menus.scan()->isEnabled());

  // Ctrl+R scans the folders only, even with the photo library chosen; Scan is off meanwhile.
  model->photos().setIncludePhotos(true);
  file("picked/a", "same");
  file("picked/b", "same");
  ctrl(Qt::Key_R);
  EXPECT_TRUE(model->scanSession().scanning());
  EXPECT_FALSE(menus.scan()->isEnabled());
  EXPECT_FALSE(model->photos().busy());
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  EXPECT_TRUE(menus.scan()->isEnabled());
  ASSERT_TRUE(model->scanSession().result());
}

TEST_F(WindowTest, SettingsOpensOneWindowOnItsFirstTabAndAboutOnTheAboutTab) {
  open();
  // Updating is not available here: its command is not offered.
  EXPECT_FALSE(window->menus()->checkForUpdates());
  EXPECT_EQ(appInfo().appID, "app.velmora.zwilbrumo");
  EXPECT_EQ(appInfo().cliName, "zwilbrumo");
  EXPECT_TRUE(appInfo().privacyURL.isValid() && !appInfo().privacyURL.isRelative());
  EXPECT_TRUE(appInfo().websiteURL.isValid() && !appInfo().websiteURL.isRelative());
  if (english()) {
    EXPECT_EQ(appInfo().privacySummary.toStdString(),
              "ZwilBrumo scans only the folders you choose, on this computer. Nothing is uploaded. Files go to the "
              "Trash, never deleted permanently.");
  }

  ctrl(Qt::Key_Comma);
  QList<ostra::OstraSettingsView*> open = [] {
    QList<ostra::OstraSettingsView*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<ostra::OstraSettingsView*>(w); s && s->isVisible()) found << s;
    return found;
  }();
  ASSERT_EQ(open.size(), 1);
  ostra::OstraSettingsView* settings = open[0];
  EXPECT_EQ(settings->tabs()->currentIndex(), 0);
  // Over the main window, not wherever the screen has room.
  const QPoint apart = settings->frameGeometry().center() - window->frameGeometry().center();
  EXPECT_LE(apart.manhattanLength(), 8) << apart.x() << "," << apart.y();
  writeGalleryPng(settings, "settings-ai");
  window->menus()->about()->trigger();
  EXPECT_EQ(settings->tabs()->currentWidget(), settings->aboutTab());
  writeGalleryPng(settings, "settings-about");
  window->menus()->settings()->trigger();
  EXPECT_EQ(settings->tabs()->currentIndex(), 0);
  settings->close();
  QApplication::processEvents();
}

// Escape and Ctrl+W close the settings window; closing the main window, as the window manager's
// close does, ends the application's run with the settings window gone too.
TEST_F(WindowTest, SettingsClosesByKeyAndGoesWithTheMainWindowAndTheApplication) {
  open();
  const auto openSettings = [&] {
    ctrl(Qt::Key_Comma);
    QPointer<ostra::OstraSettingsView> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<ostra::OstraSettingsView*>(w); s && s->isVisible()) found = s;
    if (found) {
      QApplication::setActiveWindow(found);
      EXPECT_TRUE(QTest::qWaitForWindowActive(found));
    }
    return found;
  };
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    QPointer<ostra::OstraSettingsView> settings = openSettings();
    ASSERT_TRUE(settings);
    // From inside the window, where the keyboard is: on its tabs.
    QTest::keySequence(settings->tabs()->tabBar(), keys);
    EXPECT_TRUE(waitUntil([&] { return !settings; }, 5000)) << keys.toString().toStdString();
    QApplication::setActiveWindow(window.get());
  }

  QPointer<ostra::OstraSettingsView> settings = openSettings();
  ASSERT_TRUE(settings);
  QTimer::singleShot(0, window.get(), [&] { window->close(); });
  // A run that does not end fails here instead of holding the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(20000);
  EXPECT_EQ(QApplication::exec(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(!settings || !settings->isVisible());
}

TEST_F(WindowTest, CtrlZUndoesTheNewestCleanupOnlyWhileOneIsLeft) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  store().save(scanOf({group(1, a1, {a2})}));
  open();
  QAction* undo = window->menus()->undo();
  EXPECT_FALSE(undo->isEnabled());
  model->cleanup().trashSelected();
  finish(*model);
  ASSERT_FALSE(fs::exists(a2.path));
  EXPECT_TRUE(undo->isEnabled());
  ctrl(Qt::Key_Z);
  finish(*model);
  EXPECT_TRUE(fs::exists(a2.path));
  EXPECT_FALSE(undo->isEnabled());
  ctrl(Qt::Key_Z);  // nothing left to undo: nothing happens
  finish(*model);
  EXPECT_TRUE(fs::exists(a1.path) && fs::exists(a2.path));
}

// While a cleanup waits for the data folder (another cleanup holds it), the window paints and
// shows it is busy, and nothing in it can change the selection or start another file operation.
// Closed and opened again after the cleanup, it shows what it showed: the welcome screen.
TEST_F(WindowTest, ACleanupKeepsTheWindowBusyAndARestartShowsTheWelcomeScreen) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  store().save(scanOf({group(1, a1, {a2})}));
  open();
  ASSERT_EQ(view().screen(), MainView::Screen::results);
  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base, zwil::Stop{});
  model->cleanup().trashSelected();
  settle();
  ASSERT_TRUE(model->cleanup().busy());
  EXPECT_FALSE(view().screenWidget()->isEnabled());
  EXPECT_EQ(view().cursor().shape(), Qt::BusyCursor);
  EXPECT_FALSE(window->menus()->scan()->isEnabled());
  EXPECT_FALSE(window->menus()->undo()->isEnabled());
  EXPECT_FALSE(view().newScanAction()->isEnabled());
  // The window still paints, and its status line tells what moves beside a turning spinner.
  EXPECT_FALSE(window->grab().isNull());
  auto* results = qobject_cast<zwil::ResultsView*>(view().screenWidget());
  ASSERT_TRUE(results && results->busyLine());
  EXPECT_EQ(results->busyLine()->text()->text(),
            english() ? "Moving 1 files to the Trash…" : "Đang chuyển 1 file vào Thùng rác…");
  EXPECT_FALSE(results->statusBanner());
  const auto turns = [this](zwil::BusySpinner* spinner) {
    EXPECT_TRUE(spinner->isVisibleTo(window.get()));
    const QImage before = spinner->grab().toImage();
    return waitUntil([&] { return spinner->grab().toImage() != before; }, 2000);
  };
  EXPECT_TRUE(turns(results->busyLine()->spinner()));
  writeGalleryPng(window.get(), "results-moving");

  other.reset();
  finish(*model);
  EXPECT_FALSE(fs::exists(a2.path));
  EXPECT_EQ(view().screen(), MainView::Screen::welcome);
  EXPECT_TRUE(view().screenWidget()->isEnabled());
  EXPECT_NE(view().cursor().shape(), Qt::BusyCursor);
  EXPECT_TRUE(window->menus()->undo()->isEnabled());
  EXPECT_FALSE(welcome()->busyLine());

  window.reset();
  model.reset();
  open();
  EXPECT_EQ(view().screen(), MainView::Screen::welcome);
  EXPECT_FALSE(model->scanSession().result());

  // Its undo, from the welcome screen, says so likewise.
  other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base, zwil::Stop{});
  ctrl(Qt::Key_Z);
  settle();
  ASSERT_TRUE(model->cleanup().busy());
  ASSERT_TRUE(welcome()->busyLine());
  EXPECT_EQ(welcome()->busyLine()->text()->text(),
            english() ? "Restoring 1 files…" : "Đang khôi phục 1 file…");
  EXPECT_TRUE(turns(welcome()->busyLine()->spinner()));
  writeGalleryPng(window.get(), "welcome-restoring");
  other.reset();
  finish(*model);
  EXPECT_TRUE(fs::exists(a2.path));
  EXPECT_FALSE(welcome()->busyLine());
}

// Ctrl+Q or closing the window while files move: the window stays, saying it is finishing, and
// closes once they are done.
TEST_F(WindowTest, AQuitWhileFilesMoveKeepsTheWindowUntilTheyAreDone) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  store().save(scanOf({group(1, a1, {a2})}));
  open();
  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base, zwil::Stop{});
  model->cleanup().trashSelected();
  settle();
  ASSERT_TRUE(model->cleanup().busy());
  ctrl(Qt::Key_Q);
  settle();
  EXPECT_TRUE(window->isVisible());
  auto* results = qobject_cast<zwil::ResultsView*>(view().screenWidget());
  ASSERT_TRUE(results && results->busyLine());
  EXPECT_EQ(results->busyLine()->text()->text(),
            english() ? "Finishing: moving 1 files to the Trash…"
                      : "Đang hoàn tất: chuyển 1 file vào Thùng rác…");
  writeGalleryPng(window.get(), "results-finishing");
  EXPECT_FALSE(window->close());
  other.reset();
  finish(*model);
  EXPECT_FALSE(fs::exists(a2.path));
  EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));

  // Its undo, from the welcome screen of the next start, closed by the window's own button.
  window.reset();
  model.reset();
  open();
  other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base, zwil::Stop{});
  ctrl(Qt::Key_Z);
  settle();
  ASSERT_TRUE(model->cleanup().busy());
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(welcome()->busyLine());
  EXPECT_EQ(welcome()->busyLine()->text()->text(),
            english() ? "Finishing: restoring 1 files…" : "Đang hoàn tất: khôi phục 1 file…");
  writeGalleryPng(window.get(), "welcome-finishing");
  other.reset();
  finish(*model);
  EXPECT_TRUE(fs::exists(a2.path));
  EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
}

TEST_F(WindowTest, DropsAddEachLocalPathOnceAndAreAlwaysAccepted) {
  open();
  choose({});
  const std::string a = folder("a"), b = folder("b"), c = folder("c");
  const std::string plain = file("plain.txt", "x").path;
  const std::string locked = folder("locked");
  fs::permissions(locked, fs::perms::none);
  const auto url = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
  const struct {
    const char* what;
    QList<QUrl> urls;
    bool accepted;
    std::vector<std::string> after;
  } cases[] = {
      {"three new folders", {url(a), url(b), url(c)}, true, {a, b, c}},
      {"a chosen folder again, with a trailing slash", {url(a), url(b + "/")}, true, {a, b, c}},
      {"a plain file", {url(plain)}, true, {a, b, c, plain}},
      {"web and mail addresses only", {QUrl("https://example.org/x"), QUrl("mailto:a@b.c")}, false, {a, b, c, plain}},
      {"no items", {}, false, {a, b, c, plain}},
      {"an unreadable folder among web addresses", {QUrl("https://example.org/"), url(locked)}, true,
       {a, b, c, plain, locked}},
      {"a system folder", {url("/proc")}, true, {a, b, c, plain, locked, "/proc"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(drop(k.urls), k.accepted);
    EXPECT_EQ(model->session().folders(), k.after);
    EXPECT_FALSE(view().dropTarget());
  }
  // The list is saved at once, and the welcome screen lists every folder without a card.
  EXPECT_EQ(makeModel()->session().folders(), cases[std::size(cases) - 1].after);
  EXPECT_EQ(welcome()->extraRows().size(), 6);
  writeGalleryPng(window.get(), "welcome-dropped");
  fs::permissions(locked, fs::perms::owner_all);

  // While results are shown a drop still adds, though the list shows on the welcome screen only.
  store().save(scanOf({group(1, file("r/a", "1"), {file("r/b", "1")})}));
  window.reset();
  model = makeModel();
  open();
  ASSERT_EQ(view().screen(), Screen::results);
  const std::string d = folder("d");
  EXPECT_TRUE(drop({url(d)}));
  ASSERT_FALSE(model->session().folders().empty());
  EXPECT_EQ(model->session().folders().back(), d);
}

TEST_F(WindowTest, AHoveringDragWithFilesShowsTheFrameAboveEverything) {
  open();
  model->cleanup().setToast("Hello");
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder("x")))});
  QMimeData web;
  web.setUrls({QUrl("https://example.org/")});
  const QPoint at = view().rect().center();

  QDragEnterEvent webEnter(at, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &webEnter);
  EXPECT_FALSE(webEnter.isAccepted());
  EXPECT_FALSE(view().dropTarget());

  QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(view().dropTarget());
  EXPECT_TRUE(view().dropFrame()->isVisible());
  EXPECT_EQ(view().dropFrame()->geometry(), view().rect());
  // Topmost: the last child painted.
  EXPECT_EQ(view().children().last(), view().dropFrame());
  writeGalleryPng(window.get(), "welcome-drag-hover");

  QDragLeaveEvent leave;
  QApplication::sendEvent(&view(), &leave);
  EXPECT_FALSE(view().dropTarget());
  EXPECT_FALSE(view().dropFrame()->isVisible());
}

TEST_F(WindowTest, ScreensFollowScanningAndResult) {
  const std::string root = folder("tree");
  for (int i = 0; i < 3000; ++i) file("tree/" + std::to_string(i % 30) + "/f" + std::to_string(i), std::to_string(i % 700));
  open();
  choose({root});
  ASSERT_EQ(view().screen(), Screen::welcome);

  // Escape on the scanning screen stops the running scan; the welcome screen returns with why.
  // On a busy machine the scan may end before the key is handled, which shows its result as it
  // should: then start again, a few times at most.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) view().newScanAction()->trigger();
    model->scan();
    ASSERT_EQ(view().screen(), Screen::scanning);
    auto* scanning = qobject_cast<zwil::ScanningView*>(view().screenWidget());
    ASSERT_TRUE(scanning);
    EXPECT_FALSE(window->toolBar()->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(model->scanSession().stopFlag()->stopped());
    if (attempt == 0) writeGalleryPng(window.get(), "scanning", false);
    ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
    if (!model->scanSession().result()) break;
  }
  EXPECT_EQ(view().screen(), Screen::welcome);
  EXPECT_EQ(model->scanSession().status(), "Scan cancelled.");
  ASSERT_TRUE(welcome());
  ASSERT_TRUE(welcome()->statusBanner());
  EXPECT_EQ(welcome()->statusBanner()->titleLabel()->text(), "Scan cancelled.");

  // A finished scan shows its result with New Scan in the toolbar.
  model->scan();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  ASSERT_TRUE(model->scanSession().result()) << model->scanSession().status();
  EXPECT_EQ(view().screen(), Screen::results);
  EXPECT_TRUE(window->toolBar()->isVisible());
  EXPECT_TRUE(view().newScanAction()->isVisible());

  // Scanning again from the menu replaces the results at once and takes New Scan away.
  window->menus()->scan()->trigger();
  EXPECT_EQ(view().screen(), Screen::scanning);
  EXPECT_FALSE(window->toolBar()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  EXPECT_EQ(view().screen(), Screen::results);

  // New Scan: the welcome screen with the same folders, an empty toolbar.
  view().newScanAction()->trigger();
  EXPECT_EQ(view().screen(), Screen::welcome);
  EXPECT_EQ(model->session().folders(), std::vector<std::string>{root});
  EXPECT_FALSE(window->toolBar()->isVisible());
  EXPECT_FALSE(welcome()->statusBanner());
}

TEST_F(WindowTest, StopTwiceCancelsOnceAndALongStatusIsCutAtTwoLines) {
  model = makeModel();
  zwil::ScanningView scanning(model->scanSession());
  scanning.resize(700, 500);
  scanning.show();
  const auto flag = model->scanSession().stopFlag();
  scanning.stopButton()->click();
  scanning.stopButton()->click();
  EXPECT_TRUE(flag->stopped());

  zwil::ClampedLabel* label = scanning.statusLabel();
  const QString longText = QString("Reading /a/very/long/path/segment ").repeated(20);
  label->setFullText(longText);
  QApplication::processEvents();
  EXPECT_LE(label->width(), zwil::ScanningView::kStatusWidth);
  EXPECT_EQ(label->text().count('\n'), 1);
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(label->toolTip(), longText);
  label->setFullText("");
  EXPECT_EQ(label->text(), "");
}

TEST_F(WindowTest, WelcomeChoosesDownloadsOnceAndTheScanButtonFollowsWhatIsChosen) {
  const auto quick = zwil::QuickFolders::list();
  ASSERT_EQ(quick.size(), 4u);
  for (const auto& q : quick) fs::create_directories(q.folder);
  open();
  zwil::WelcomeView* w = welcome();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->cards().size(), 4u);
  EXPECT_EQ(model->session().folders(), std::vector<std::string>{quick[0].folder});
  EXPECT_TRUE(w->cards()[0]->selected());
  EXPECT_TRUE(w->scanButton()->button()->isEnabled());
  EXPECT_EQ(makeModel()->session().folders(), std::vector<std::string>{quick[0].folder});  // saved

  // Unchosen by its card: Scan off with its reason, and nothing is chosen again behind the user.
  w->cards()[0]->click();
  EXPECT_TRUE(model->session().folders().empty());
  EXPECT_FALSE(w->scanButton()->button()->isEnabled());
  ASSERT_TRUE(w->scanButton()->disabledReason());
  if (english()) {
    EXPECT_EQ(*w->scanButton()->disabledReason(), "Choose a folder or your photo library to start.");
  }
  // On one line: its last word is not left alone below.
  settle();
  const ostra::VelmLabel* reason = w->scanButton()->reasonLabel();
  EXPECT_LE(reason->height(), reason->fontMetrics().lineSpacing() + 4)
      << reason->width() << " wide for " << reason->text().toStdString();
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_FALSE(model->scanSession().scanning());
  EXPECT_TRUE(model->session().folders().empty());

  // The photo library alone is enough.
  w->cards()[3]->click();
  EXPECT_TRUE(model->photos().includePhotos());
  EXPECT_TRUE(w->cards()[3]->selected());
  EXPECT_TRUE(w->scanButton()->button()->isEnabled());
  w->cards()[3]->click();

  // Pictures and other folders are rows; paths at home start with "~".
  const std::string other = folder("elsewhere");
  model->session().setFolders({quick[3].folder, other});
  ASSERT_EQ(w->extraRows().size(), 2);
  EXPECT_EQ(zwil::WelcomeView::shownPath(quick[3].folder).left(2), "~/");
  EXPECT_EQ(zwil::WelcomeView::shownPath(other).toStdString(), other);  // outside the home
  // Whole, with a line break shown as a sign.
  EXPECT_EQ(zwil::WelcomeView::shownPath(other + "/line\nbreak").toStdString(),
            other + "/line\\nbreak");
  auto* remove = w->extraRows()[1]->findChild<QAbstractButton*>("remove");
  ASSERT_TRUE(remove);
  if (english()) {
    EXPECT_EQ(remove->toolTip(), "Remove");
  }
  remove->click();
  EXPECT_EQ(model->session().folders(), std::vector<std::string>{quick[3].folder});
  EXPECT_EQ(w->extraRows().size(), 1);

  // Return starts the scan when something is chosen.
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_TRUE(model->scanSession().scanning() || model->scanSession().result() ||
              !model->scanSession().status().empty());
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
}

TEST_F(WindowTest, CountTextsAndOptions) {
  const auto quick = zwil::QuickFolders::list();
  ASSERT_EQ(quick.size(), 4u);
  fs::create_directories(quick[0].folder);
  writeFile(fs::path(quick[0].folder) / "one", "1");
  writeFile(fs::path(quick[0].folder) / ".hidden", "1");
  fs::remove_all(quick[1].folder);
  open();
  zwil::WelcomeView* w = welcome();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->cards().size(), 4u);
  if (english()) {
    EXPECT_EQ(w->cards()[0]->subtitleLabel()->text(), "1 items");
    EXPECT_EQ(w->cards()[3]->titleLabel()->text(), "Photo library");
  }
  // A quick folder that is not there is not offered.
  EXPECT_FALSE(w->cards()[1]->isVisibleTo(w));

  EXPECT_FALSE(w->optionsPanel()->isVisible());
  w->optionsLink()->click();
  EXPECT_TRUE(w->optionsPanel()->isVisible());
  if (english()) {
    EXPECT_EQ(w->optionsLink()->text(), "Hide Options");
  }

  const double before = model->session().minSizeMB();
  w->minSizeField()->selectAll();
  QTest::keyClicks(w->minSizeField(), "abc");
  EXPECT_EQ(model->session().minSizeMB(), before);
  w->minSizeField()->selectAll();
  QTest::keyClicks(w->minSizeField(), "-3");
  EXPECT_EQ(model->session().minSizeMB(), -3);
  EXPECT_TRUE(w->yearField()->text().isEmpty());
  if (english()) {
    EXPECT_EQ(w->yearField()->placeholderText(), "all");
  }
  QTest::keyClicks(w->yearField(), "2024");
  EXPECT_EQ(model->photos().year(), "2024");
  const bool similar = model->session().similar();
  w->similarToggle()->click();
  EXPECT_EQ(model->session().similar(), !similar);
  w->similarToggle()->click();
  writeGalleryPng(window.get(), "welcome-options");

  w->optionsLink()->click();
  EXPECT_FALSE(w->optionsPanel()->isVisible());
}

// The options arrive after the welcome screen is made: it shows them as they are, and writes
// nothing back.
TEST_F(WindowTest, OptionsReadAtStartAreShownAndNotWrittenBack) {
  const fs::path file = zwil::AppOptions::settingsFile();
  writeFile(file, "[General]\nsimilar=false\nminSizeMB=1.5\n");
  const auto written = fs::last_write_time(file);
  model = std::make_unique<BrumoModel>(answers.prompts());
  open();
  ASSERT_TRUE(waitUntil([&] { return model->restored(); }));
  settle();
  EXPECT_FALSE(welcome()->similarToggle()->isChecked());
  EXPECT_EQ(welcome()->minSizeField()->text(), QLocale().toString(1.5));
  EXPECT_EQ(readFile(file), "[General]\nsimilar=false\nminSizeMB=1.5\n");
  EXPECT_EQ(fs::last_write_time(file), written);
}

// The cards count what is in their folders now: after an undo puts files back, after the user
// worked elsewhere and came back to the window.
TEST_F(WindowTest, CardCountsFollowTheFilesACleanupAndItsUndoMove) {
  const auto quick = zwil::QuickFolders::list();
  for (const auto& q : quick) fs::create_directories(q.folder);
  const fs::path downloads = quick[0].folder;
  writeFile(downloads / "report.pdf", "the same bytes");
  writeFile(downloads / "report (1).pdf", "the same bytes");
  writeFile(downloads / "notes.txt", "notes");
  open();
  const auto count = [&] {
    return welcome()->cards()[0]->subtitleLabel()->text().section(' ', 0, 0);
  };
  EXPECT_EQ(count(), "3");
  ASSERT_EQ(model->session().folders(), std::vector<std::string>{downloads.string()});

  model->scan();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  ASSERT_EQ(model->scanSession().remove().size(), 1u) << model->scanSession().status();
  model->cleanup().trashSelected();
  finish(*model);
  ASSERT_EQ(view().screen(), Screen::welcome);
  counted();
  EXPECT_EQ(count(), "2");

  ctrl(Qt::Key_Z);
  finish(*model);
  ASSERT_EQ(inTrash(), 0u);
  counted();
  EXPECT_EQ(count(), "3");

  // Changed behind the window's back, counted again when the window is active again.
  writeFile(downloads / "new.txt", "new");
  activate();
  EXPECT_EQ(count(), "4");
}

// The count of the quick folders arrives after the screen shows: a choice the user made before
// it is kept, even one that leaves nothing chosen.
TEST_F(WindowTest, AChoiceMadeBeforeTheCountArrivesIsKept) {
  fs::create_directories(zwil::QuickFolders::list()[0].folder);
  model = makeModel();
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  window = std::make_unique<MainWindow>(*model, updater, &thumbnails);
  window->show();  // no event turned yet: the count it asked for has not arrived
  ASSERT_TRUE(model->quick().reading());
  model->photos().setIncludePhotos(true);
  model->photos().setIncludePhotos(false);
  counted();
  EXPECT_TRUE(model->session().folders().empty());
  EXPECT_TRUE(welcome()->cards()[0]->isVisibleTo(welcome()));
}

// A window opened before the latest scan has been read (a large one takes a while, here longer than
// the count of the quick folders) still starts from that scan's folders, unsaved, rather than
// choosing Downloads on its own.
TEST_F(WindowTest, TheLatestScansFoldersComeBeforeDownloads) {
  fs::create_directories(zwil::QuickFolders::list()[0].folder);
  const std::string root = folder("scanned");
  std::vector<zwil::DupGroup> groups;
  for (int i = 0; i < 20000; ++i) {
    zwil::FileEntry keeper;
    keeper.path = root + "/keep/" + std::to_string(i);
    keeper.size = 10;
    zwil::FileEntry copy = keeper;
    copy.path = root + "/copy/" + std::to_string(i);
    groups.push_back(group(i + 1, keeper, {copy}));
  }
  store().save(scanOf(groups, {root}));
  model = std::make_unique<BrumoModel>(answers.prompts());  // not waiting for the history
  open();
  ASSERT_TRUE(waitUntil([&] { return model->restored(); }));
  settle();
  EXPECT_EQ(model->session().folders(), std::vector<std::string>{root});
  EXPECT_EQ(model->session().savedFolders(), "");
}

// A cleanup journal too damaged to read is named on both screens, with what the user can do.
TEST_F(WindowTest, ADamagedJournalIsNamedOnBothScreens) {
  auto a1 = file("keep/a", "alpha"), a2 = file("copies/a", "alpha");
  store().save(scanOf({group(1, a1, {a2})}));
  writeFile(store().undoFolder() / "1700000000000-broken.json", "{\"id\": \"1700000000000-bro");
  open();
  ASSERT_EQ(view().screen(), Screen::results);
  const auto line = [&] {
    return view().screenWidget()->findChild<zwil::SecondaryLabel*>("damagedJournals");
  };
  ASSERT_TRUE(line());
  EXPECT_TRUE(line()->isVisibleTo(view().screenWidget()));
  EXPECT_EQ(line()->text().toStdString(), model->cleanup().damagedNote());
  if (english()) {
    EXPECT_EQ(line()->text(),
              "1700000000000-broken.json: damaged cleanup journal — it cannot be undone; its files "
              "can be restored from the Trash.");
  }
  writeGalleryPng(window.get(), "results-damaged-journal");

  view().newScanAction()->trigger();
  ASSERT_EQ(view().screen(), Screen::welcome);
  ASSERT_TRUE(line());
  EXPECT_TRUE(line()->isVisibleTo(welcome()));
  writeGalleryPng(window.get(), "welcome-damaged-journal");

  // Gone from the data folder: the line goes at the next read of the history.
  fs::remove(store().undoFolder() / "1700000000000-broken.json");
  model->cleanup().undo(std::nullopt);
  finish(*model);
  EXPECT_FALSE(line()->isVisibleTo(welcome()));
}

// Without user-dirs.dirs and without the usual folders, the system still names them: none of
// them is offered, chosen or called unreadable, and one made later appears.
TEST_F(WindowTest, AHomeWithoutTheUsualFoldersOffersOnlyWhatIsThere) {
  const auto quick = zwil::QuickFolders::list();
  for (const auto& q : quick) ASSERT_FALSE(fs::exists(q.folder)) << q.folder;
  open();
  zwil::WelcomeView* w = welcome();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->cards()[i]->isVisibleTo(w)) << i;
  EXPECT_TRUE(w->cards()[3]->isVisibleTo(w));
  EXPECT_TRUE(model->session().folders().empty());
  EXPECT_TRUE(makeModel()->session().folders().empty());  // nothing saved
  EXPECT_FALSE(w->scanButton()->button()->isEnabled());
  // The reason below Scan keeps every line it wraps to.
  const QLabel* reason = w->scanButton()->reasonLabel();
  ASSERT_TRUE(waitUntil([&] { return reason->isVisible() && reason->width() > 0; }, 5000));
  EXPECT_GE(reason->height(), reason->heightForWidth(reason->width()))
      << reason->text().toStdString();

  fs::create_directories(quick[1].folder);
  activate();
  EXPECT_TRUE(w->cards()[1]->isVisibleTo(w));
  EXPECT_FALSE(w->cards()[0]->isVisibleTo(w));
  // Laid out and on screen, the new card beside the photo library's.
  EXPECT_TRUE(waitUntil(
      [&] {
        return !w->cards()[1]->visibleRegion().isEmpty() &&
               !w->cards()[3]->visibleRegion().isEmpty();
      },
      5000));
  EXPECT_EQ(w->cards()[1]->subtitleLabel()->text().section(' ', 0, 0), "0");
  // Nothing is chosen behind the user's back while the screen stays.
  EXPECT_TRUE(model->session().folders().empty());
  writeGalleryPng(window.get(), "welcome-bare-home");
}

// At the smallest size, in the longest language, every control of the welcome screen is whole
// and inside the window (the screen scrolls; nothing is cut off sideways).
TEST_F(WindowTest, TheSmallestWindowCutsNoControl) {
  zwil::PhotoScanResult scan;
  scan.id = "latest";
  scan.rules = zwil::PhotoScanResult::currentRules;
  zwil::PhotoGroup g;
  g.id = 1;
  g.keeper.id = "k";
  g.others.resize(1);
  g.others[0].id = "o";
  scan.groups.push_back(g);
  store().savePhotos(scan);
  open();
  model->session().setFolders(
      {folder("a folder with a rather long name/and another level/and one more")});
  // A stopped scan leaves its reason in the banner.
  for (int i = 0; i < 500; ++i) file("many/f" + std::to_string(i), std::to_string(i % 50));
  model->session().setFolders({folder("many")});
  model->scan();
  model->scanSession().stopFlag()->stop();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  ASSERT_TRUE(welcome()) << model->scanSession().status();
  ASSERT_TRUE(welcome()->statusBanner()) << model->scanSession().status();
  welcome()->optionsLink()->click();
  EXPECT_TRUE(welcome()->optionsShown());
  window->resize(window->minimumSize());
  QApplication::processEvents();
  ASSERT_EQ(window->size(), window->minimumSize());
  const QWidget* content = welcome()->scrollArea()->widget();
  for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(content)) continue;
    SCOPED_TRACE(button->text().toStdString() + " " + button->objectName().toStdString());
    EXPECT_GE(button->width(), button->minimumSizeHint().width());
    const QPoint left = button->mapTo(content, QPoint(0, 0));
    EXPECT_GE(left.x(), 0);
    EXPECT_LE(left.x() + button->width(), welcome()->scrollArea()->viewport()->width());
  }
  writeGalleryPng(window.get(), "welcome-minimum");
  QScrollBar* bar = welcome()->scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  writeGalleryPng(window.get(), "welcome-minimum-end");
  bar->setValue(0);
  window->resize(MainWindow::kDefaultSize);
  writeGalleryPng(window.get(), "welcome-photos");
}

// Choose a folder, scan, tick, move to the Trash, undo: through the window, with the files on
// disk and in the Trash checked after each step.
TEST_F(WindowTest, TheRoadFromAFolderToAnUndoneCleanup) {
  const std::string root = folder("road");
  const auto keep = file("road/keep/photo.jpg", "the same bytes");
  const auto copy = file("road/copy/photo.jpg", "the same bytes");
  const auto other = file("road/other.txt", "different");
  for (const auto& quick : zwil::QuickFolders::list()) {
    for (int i = 0; i < 3; ++i) writeFile(fs::path(quick.folder) / ("item " + std::to_string(i)), "x");
  }
  open();
  writeGalleryPng(window.get(), "welcome");

  // Choose: the folder chooser, answered with the temporary folder; Downloads unchosen.
  welcome()->cards()[0]->click();
  answers.folders = {root};
  welcome()->otherFolderLink()->click();
  EXPECT_EQ(model->session().folders(), std::vector<std::string>{root});

  // Scan.
  welcome()->scanButton()->button()->click();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  ASSERT_TRUE(model->scanSession().result()) << model->scanSession().status();
  ASSERT_EQ(view().screen(), Screen::results);
  ASSERT_EQ(model->scanSession().result()->groups.size(), 1u);
  EXPECT_TRUE(fs::exists(keep.path) && fs::exists(copy.path) && fs::exists(other.path));
  EXPECT_EQ(inTrash(), 0u);

  // Tick: the scan ticked the copy; untick and tick it again as a click would.
  const zwil::DupGroup shown = model->scanSession().result()->groups[0];
  const zwil::FileEntry ticked =
      model->scanSession().remove().size() == 1 ? shown.others[0] : shown.keeper;
  ASSERT_EQ(model->scanSession().remove().size(), 1u);
  model->scanSession().toggle(ticked, shown);
  EXPECT_TRUE(model->scanSession().remove().empty());
  model->scanSession().toggle(ticked, shown);
  EXPECT_EQ(model->scanSession().remove(), std::set<std::string>{ticked.path});
  EXPECT_EQ(inTrash(), 0u);

  // Move to the Trash, confirmed: the copy leaves, the toast says so, the welcome screen returns.
  model->cleanup().trashSelected();
  finish(*model);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(ticked.path));
  EXPECT_TRUE(fs::exists(other.path));
  EXPECT_TRUE(fs::exists(keep.path) != fs::exists(copy.path));
  EXPECT_EQ(inTrash(), 1u);
  ASSERT_TRUE(view().toast()->message());
  if (english()) {
    EXPECT_TRUE(view().toast()->message()->startsWith("Moved 1 files to the Trash ("));
    EXPECT_TRUE(view().toast()->message()->endsWith("Undo with Ctrl+Z."));
  }
  EXPECT_EQ(view().screen(), Screen::welcome);
  ASSERT_TRUE(waitUntil([&] { return !view().toast()->animation(); }, 5000));
  writeGalleryPng(window.get(), "welcome-toast");

  // Undo with Ctrl+Z: the file is back with its bytes, the Trash empty.
  ctrl(Qt::Key_Z);
  finish(*model);
  EXPECT_TRUE(fs::exists(keep.path) && fs::exists(copy.path));
  EXPECT_EQ(readFile(ticked.path), "the same bytes");
  EXPECT_EQ(inTrash(), 0u);
  ASSERT_TRUE(view().toast()->message());
  if (english()) {
    EXPECT_EQ(*view().toast()->message(), "Restored 1 files.");
  }
}

}  // namespace
}  // namespace testing_support
