#include "ZwilBrumoApp/Views/AppMenus.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmRoot.h"

#include "OstraUI/UpdaterModel.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/SettingsEntry.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

QAction* command(QMenu* menu, const QString& title, const QKeySequence& shortcut, const char* name) {
  QAction* action = menu->addAction(title);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // The shortcut works wherever the focus is in the window, menus closed.
  action->setShortcutContext(Qt::WindowShortcut);
  return action;
}

}  // namespace

AppMenus::AppMenus(BrumoModel& model, ostra::UpdaterModel& updater, QMainWindow* window)
    : QObject(window), model_(model) {
  QMenuBar* bar = window->menuBar();
  QMenu* file = bar->addMenu(textL("&File", "&Tệp"));
  // The way back from the results to the welcome screen, where "new" is on this desktop.
  newScan_ = command(file, textL("New Scan", "Quét mới"), QKeySequence::New, "newScanCommand");
  addFolder_ = command(file, textL("Add Folder…", "Thêm thư mục…"), QKeySequence(Qt::CTRL | Qt::Key_O), "addFolder");
  scan_ = command(file, textL("Scan", "Quét"), QKeySequence(Qt::CTRL | Qt::Key_R), "scanCommand");
  file->addSeparator();
  settings_ = command(file, textL("Settings…", "Cài đặt…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), "settings");
  settings_->setMenuRole(QAction::PreferencesRole);
  file->addSeparator();
  quit_ = command(file, textL("Quit", "Thoát"), QKeySequence(Qt::CTRL | Qt::Key_Q), "quit");
  quit_->setMenuRole(QAction::QuitRole);
  QMenu* edit = bar->addMenu(textL("&Edit", "&Sửa"));
  undo_ = command(edit, textL("Undo Last Cleanup", "Hoàn tác lần dọn gần nhất"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                  "undoLastCleanup");
  QMenu* help = bar->addMenu(textL("&Help", "&Trợ giúp"));
  about_ = command(help, textL("About ZwilBrumo", "Giới thiệu ZwilBrumo"), {}, "about");
  about_->setMenuRole(QAction::AboutRole);
  if (updater.isAvailable()) {
    checkForUpdates_ = command(help, textL("Check for Updates…", "Kiểm tra cập nhật…"), {}, "checkForUpdates");
    checkForUpdates_->setEnabled(updater.canCheckForUpdates());
    connect(&updater, &ostra::UpdaterModel::canCheckForUpdatesChanged, checkForUpdates_, &QAction::setEnabled);
    connect(checkForUpdates_, &QAction::triggered, &updater, &ostra::UpdaterModel::checkForUpdates);
  }

  // A menu is a window of its own, outside the main window's brand: marked too, so its highlight
  // is the brand's colour, not the kit's.
  for (QMenu* menu : {file, edit, help}) ostra::velmRoot(menu, ostra::VelmBrands::zwilbrumo());

  connect(newScan_, &QAction::triggered, this, [this] { model_.scanSession().newScan(); });
  connect(addFolder_, &QAction::triggered, this, [this] { model_.session().addFolder(); });
  // Files only: the photo library is scanned from the welcome screen's Scan.
  connect(scan_, &QAction::triggered, this, [this] { model_.scan(); });
  connect(settings_, &QAction::triggered, this, [&updater] { openSettings(updater); });
  // The window refuses to close while files move; it quits by itself once they are done.
  connect(quit_, &QAction::triggered, window, [window] {
    if (window->close()) QApplication::quit();
  });
  connect(undo_, &QAction::triggered, this, [this] { model_.cleanup().undo(std::nullopt); });
  connect(about_, &QAction::triggered, this, [&updater] { openSettings(updater, true); });

  connect(&model_.session(), &Session::foldersChanged, this, &AppMenus::refresh);
  connect(&model_.scanSession(), &ScanSession::scanningChanged, this, &AppMenus::refresh);
  connect(&model_.scanSession(), &ScanSession::resultChanged, this, &AppMenus::refresh);
  connect(&model_.cleanup(), &CleanupController::historyChanged, this, &AppMenus::refresh);
  connect(&model_.cleanup(), &CleanupController::busyChanged, this, &AppMenus::refresh);
  refresh();
}

void AppMenus::refresh() {
  const bool busy = model_.cleanup().busy();
  // As the toolbar's New Scan: while the results are on screen and nothing moves.
  newScan_->setEnabled(model_.scanSession().result() && !model_.scanSession().scanning() && !busy);
  scan_->setEnabled(!model_.session().folders().empty() && !model_.scanSession().scanning() &&
                    !busy);
  undo_->setEnabled(!busy && model_.cleanup().lastCleanup());
}

}  // namespace zwil
