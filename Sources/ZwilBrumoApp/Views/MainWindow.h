#pragma once
// The application's one main window, "main": titled "ZwilBrumo", 900 × 720 at first, its content
// never smaller than 720 × 600, and never resizing itself once shown; marked with the ZwilBrumo
// brand, holding the main view, its toolbar (New Scan while results are shown) and the menus.
// Closed (or quit) while a cleanup or undo moves files, it stays, saying it is finishing, and
// closes and quits the application once the files are done. Closed, it takes the application's
// other windows (settings) with it, so the application ends. Main thread.

#include <QMainWindow>

class QToolBar;

namespace ostra {
class UpdaterModel;
}

namespace zwil {

class AppMenus;
class BrumoModel;
class MainView;
class ThumbnailLoader;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // File lines show pictures from `thumbnails` (none without), which must outlive the window.
  MainWindow(BrumoModel& model, ostra::UpdaterModel& updater, ThumbnailLoader* thumbnails = nullptr,
             QWidget* parent = nullptr);

  MainView* mainView() const { return view_; }
  AppMenus* menus() const { return menus_; }
  QToolBar* toolBar() const { return toolBar_; }

  static constexpr QSize kDefaultSize{900, 720};
  // The application's main window (by its object name, "main"); none before it is built.
  static QWidget* find();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  BrumoModel& model_;
  MainView* view_;
  AppMenus* menus_;
  QToolBar* toolBar_;
};

}  // namespace zwil
