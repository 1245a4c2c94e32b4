#pragma once
// The head of one duplicate group in the results: "#id · kind", the cloud provider when files of
// the group are synced, the buttons that tick the extras or keep every file, and the engine's
// keep reason in the interface language. The group's file lines follow it in the list. The
// group must outlive the row. GUI thread.

#include <QString>
#include <QWidget>

#include "ZwilCore/Engine/DupGroup.h"

class QLabel;
class QPushButton;

namespace ostra {
class VelmLabel;
}

namespace zwil {

class ScanSession;

class GroupRow : public QWidget {
  Q_OBJECT

 public:
  // Its buttons tick through `scan`.
  GroupRow(ScanSession& scan, const DupGroup& group, QWidget* parent = nullptr);

  // The row's height at `width` for a keep reason already translated (localizedReason).
  static int heightFor(const QString& reason, int width);
  // "#3 · Identical" in the interface language, for the group shown as `number`.
  static QString title(const DupGroup& group, int64_t number);
  // The group shown as `number` as its buttons describe it to a screen reader:
  // "#3, beta.bin, 3 copies", the keeper's name.
  static QString accessibleGroup(const DupGroup& group, int64_t number);

  ostra::VelmLabel* titleLabel() const { return title_; }
  QWidget* cloudLabel() const { return cloud_; }  // null without a synced file
  QPushButton* selectExtrasButton() const { return selectExtras_; }
  QPushButton* keepAllButton() const { return keepAll_; }
  ostra::VelmLabel* reasonLabel() const { return reason_; }

  static constexpr int kPadding = 3;
  static constexpr int kSpacing = 4;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();
  static int headerHeight();

  ostra::VelmLabel* title_;
  QWidget* cloud_ = nullptr;
  ostra::VelmLabel* cloudText_ = nullptr;
  QPushButton* selectExtras_;
  QPushButton* keepAll_;
  ostra::VelmLabel* reason_;
};

}  // namespace zwil
