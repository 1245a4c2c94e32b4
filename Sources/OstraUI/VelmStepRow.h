#pragma once
// One row of a VelmSteps list: number or check badge, title, optional "Why?" link with its
// popover, and the trailing "Done", primary button or disabled button, on the kit surface.
// Read as "Step N: title" (with " — done" once finished); its link and button stay reachable.
// Its primary button emits `activated` with the step's id. Main thread.

#include <QWidget>

#include "OstraUI/VelmAccessibility.h"
#include "OstraUI/VelmSteps.h"

class QFrame;
class QPushButton;

namespace ostra {

class VelmLabel;
class VelmPrimaryPushButton;

class VelmStepRow : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  VelmStepRow(int index, const VelmStep& step, bool isCurrent, QWidget* parent = nullptr);

  void setContent(int index, const VelmStep& step, bool isCurrent);

  int index() const { return index_; }
  bool isCurrent() const { return isCurrent_; }
  bool showWhy() const { return showWhy_; }
  QWidget* badge() const { return badge_; }
  VelmLabel* titleLabel() const { return title_; }
  QPushButton* whyButton() const { return why_; }
  VelmLabel* doneLabel() const { return doneLabel_; }
  VelmPrimaryPushButton* primaryButton() const { return primary_; }
  QPushButton* plainButton() const { return plain_; }
  QFrame* popover() const { return popover_; }

  QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
  QString accessibleLabel() const override;
  QList<QWidget*> accessibleChildren() const override;

  static constexpr int kPadding = 12;
  static constexpr int kBadgeSize = 28;
  static constexpr int kPopoverWidth = 300;

 signals:
  void activated(const QString& id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshLook();
  void toggleWhy();

  int index_ = 1;
  VelmStep step_;
  bool isCurrent_ = false;
  bool showWhy_ = false;
  QWidget* badge_;
  VelmLabel* title_;
  QPushButton* why_;
  VelmLabel* doneLabel_;
  VelmPrimaryPushButton* primary_;
  QPushButton* plain_;
  QFrame* popover_ = nullptr;
  VelmLabel* popoverText_ = nullptr;
};

}  // namespace ostra
