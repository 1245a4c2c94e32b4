#pragma once
// The main window's menus for a Linux desktop: File (Add Folder… Ctrl+O, Scan Ctrl+R,
// Settings… Ctrl+,, Quit Ctrl+Q), Edit (Undo Last Cleanup Ctrl+Z) and Help (About). Each command
// forwards to the model or the settings window; enabled states follow the model. Main thread.

#include <QObject>

class QAction;
class QMainWindow;

namespace zwil {

class BrumoModel;

class AppMenus : public QObject {
  Q_OBJECT

 public:
  AppMenus(BrumoModel& model, QMainWindow* window);

  QAction* addFolder() const { return addFolder_; }
  QAction* scan() const { return scan_; }
  QAction* settings() const { return settings_; }
  QAction* quit() const { return quit_; }
  QAction* undo() const { return undo_; }
  QAction* about() const { return about_; }

 private:
  void refresh();

  BrumoModel& model_;
  QAction* addFolder_;
  QAction* scan_;
  QAction* settings_;
  QAction* quit_;
  QAction* undo_;
  QAction* about_;
};

}  // namespace zwil
