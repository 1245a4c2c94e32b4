#pragma once
// An indeterminate progress indicator: an arc in the window's accent colour turning while the
// spinner is shown. `diameter` 16 is the small size, 32 the large. Main thread.

#include <QTimer>
#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

namespace zwil {

// Read as a progress bar without a value: what a screen reader knows as a busy indicator.
class BusySpinner : public QWidget, public ostra::VelmAccessibleElement {
  Q_OBJECT

 public:
  explicit BusySpinner(int diameter, QWidget* parent = nullptr);

  QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
  QString accessibleLabel() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace zwil
