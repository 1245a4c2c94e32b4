#pragma once
// The window's screen while a file scan runs: a spinner, the heading, the scan session's status
// line (the scan's progress texts, at most two lines, cut at the end) and Stop, which Escape also
// presses. Stop only sets the running scan's cancel flag; the model leaves this screen when the
// scan ends. Main thread.

#include <QWidget>

class QPushButton;

namespace zwil {

class ScanSession;
class ClampedLabel;

class ScanningView : public QWidget {
  Q_OBJECT

 public:
  explicit ScanningView(ScanSession& scan, QWidget* parent = nullptr);

  ClampedLabel* statusLabel() const { return status_; }
  QPushButton* stopButton() const { return stop_; }

  static constexpr int kSpacing = 16;
  static constexpr int kStatusWidth = 480;
  static constexpr int kStatusLines = 2;

 private:
  ScanSession& scan_;
  ClampedLabel* status_;
  QPushButton* stop_;
};

}  // namespace zwil
