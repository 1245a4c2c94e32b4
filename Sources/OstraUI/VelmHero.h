#pragma once
// The kit's heading block: an icon (the application's, else a symbol badge, else none), a
// semibold title read as a heading, and an optional secondary subtitle, centred, at most 440
// wide. Main thread.

#include <optional>
#include <string>

#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

namespace ostra {

class VelmLabel;

// What stands above a hero's title, `size` points square: the application's icon when
// `appIcon`, else a badge of `systemImage` when given, else nothing.
struct VelmHeroIcon {
  std::optional<std::string> systemImage = std::nullopt;
  bool appIcon = false;
  int size = 0;
};

class VelmHero : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  VelmHero(const QString& title, std::optional<QString> subtitle, const VelmHeroIcon& icon,
           QWidget* parent = nullptr);

  QWidget* icon() const { return icon_; }  // null when there is none
  VelmLabel* titleLabel() const { return title_; }
  VelmLabel* subtitleLabel() const { return subtitle_; }  // null without a subtitle

  QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
  QString accessibleLabel() const override { return {}; }
  QList<QWidget*> accessibleChildren() const override;

  static constexpr int kMaximumWidth = 440;
  static constexpr int kSpacing = 10;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  QWidget* icon_ = nullptr;
  VelmLabel* title_;
  VelmLabel* subtitle_ = nullptr;
};

}  // namespace ostra
