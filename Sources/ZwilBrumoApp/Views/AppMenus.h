#pragma once
// The main window's menus for a Linux desktop: File (New Scan Ctrl+N, Add Folder… Ctrl+O, Scan
// Ctrl+R, Settings… Ctrl+,, Quit Ctrl+Q), Edit (Undo Last Cleanup Ctrl+Z) and Help (About, and
// Check for Updates… only where updating is available). Each command forwards to the model, the
// update model or the settings window; enabled states follow them. Main thread.

#include <QObject>

class QAction;
class QMainWindow;

namespace ostra {
class UpdaterModel;
}

namespace zwil {

class BrumoModel;

class AppMenus : public QObject {
  Q_OBJECT

 public:
  AppMenus(BrumoModel& model, ostra::UpdaterModel& updater, QMainWindow* window);

  QAction* newScan() const { return newScan_; }
  QAction* addFolder() const { return addFolder_; }
  QAction* scan() const { return scan_; }
  QAction* settings() const { return settings_; }
  QAction* quit() const { return quit_; }
  QAction* undo() const { return undo_; }
  QAction* about() const { return about_; }
  // Null where updating is not available.
  QAction* checkForUpdates() const { return checkForUpdates_; }

 private:
  void refresh();

  BrumoModel& model_;
  QAction* newScan_;
  QAction* addFolder_;
  QAction* scan_;
  QAction* settings_;
  QAction* quit_;
  QAction* undo_;
  QAction* about_;
  QAction* checkForUpdates_ = nullptr;
};

}  // namespace zwil
