#pragma once
// The application's one main window, "main": titled "ZwilBrumo", 900 × 720 at first, its content
// never smaller than 720 × 600, and never resizing itself once shown; marked with the ZwilBrumo
// brand, holding the main view, its toolbar (New Scan while results are shown) and the menus.
// Main thread.

#include <QMainWindow>

class QToolBar;

namespace ostra {
class UpdaterModel;
}

namespace zwil {

class AppMenus;
class BrumoModel;
class MainView;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(BrumoModel& model, ostra::UpdaterModel& updater, QWidget* parent = nullptr);

  MainView* mainView() const { return view_; }
  AppMenus* menus() const { return menus_; }
  QToolBar* toolBar() const { return toolBar_; }

  static constexpr QSize kDefaultSize{900, 720};

 private:
  MainView* view_;
  AppMenus* menus_;
  QToolBar* toolBar_;
};

}  // namespace zwil
