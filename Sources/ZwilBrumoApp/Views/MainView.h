#pragma once
// The main window's content: the scanning screen while a scan runs, else the welcome screen
// while no result is shown, else the results screen; the "New Scan" action while results are on
// screen; the model's toast over every screen; and drops of files and folders, each added to the
// folders to check, with an accent frame while a drag with files hovers. Every change goes
// through the model. While a cleanup or undo moves files, the screen shows a busy pointer and
// takes no input; afterwards a control has the keyboard again: the one that had it, else one in
// view near it. The toast takes its own room at the bottom, so it never covers text. Main thread.

#include <QPointer>
#include <QWidget>

class QAction;

namespace ostra {
class VelmToast;
}

namespace zwil {

class BrumoModel;
class ResultsGroupList;
class ThumbnailLoader;

class MainView : public QWidget {
  Q_OBJECT

 public:
  // The results screen's file lines show pictures from `thumbnails`, when given.
  MainView(BrumoModel& model, ThumbnailLoader* thumbnails, QWidget* parent = nullptr);
  ~MainView() override;

  enum class Screen { welcome, scanning, results };
  Screen screen() const { return screen_; }
  QWidget* screenWidget() const { return current_; }
  // Visible exactly while the results screen is shown.
  QAction* newScanAction() const { return newScan_; }
  ostra::VelmToast* toast() const { return toast_; }
  bool dropTarget() const { return dropTarget_; }
  QWidget* dropFrame() const { return frame_; }

  // The content is never smaller than this, nor than the screen on show needs.
  static constexpr QSize kMinimumSize{720, 600};
  QSize minimumSizeHint() const override;

  static constexpr double kFrameRadius = 12;
  static constexpr double kFrameLine = 3;
  static constexpr double kFrameInset = 4;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshScreen();
  void showBusy();
  void giveBackKeyboard();
  void setDropTarget(bool value);

  BrumoModel& model_;
  ThumbnailLoader* thumbnails_;
  Screen screen_ = Screen::welcome;
  QWidget* current_ = nullptr;
  QAction* newScan_;
  ostra::VelmToast* toast_;
  QWidget* frame_;
  bool dropTarget_ = false;
  bool busyShown_ = false;
  QPointer<QWidget> beforeBusy_;  // the control that had the keyboard when files began to move
  QPointer<ResultsGroupList> beforeBusyList_;  // the group list holding it, if any
};

}  // namespace zwil
