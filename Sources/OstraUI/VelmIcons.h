#pragma once
// The application's icon and the symbol badge (a white symbol on a brand-filled rounded
// square, symbol 0.46 and corner radius 0.26 of the side). Both are decoration, hidden from
// assistive technology, and always exactly `size` square. Main thread.

#include <string>

#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

namespace ostra {

class VelmAppIcon : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  explicit VelmAppIcon(int size, QWidget* parent = nullptr);

  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
  QString accessibleLabel() const override { return {}; }
  bool accessibleHidden() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class VelmBadgeIcon : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  VelmBadgeIcon(std::string systemImage, int size, QWidget* parent = nullptr);

  double symbolSize() const { return 0.46 * width(); }
  double cornerRadius() const { return 0.26 * width(); }
  const std::string& systemImage() const { return systemImage_; }

  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
  QString accessibleLabel() const override { return {}; }
  bool accessibleHidden() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string systemImage_;
};

}  // namespace ostra
