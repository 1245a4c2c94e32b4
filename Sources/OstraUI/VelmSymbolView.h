#pragma once
// One symbol in one colour, centred in a fixed box; decoration, hidden from assistive
// technology. Main thread.

#include <string>

#include <QColor>
#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

namespace ostra {

class VelmSymbolView : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  // `glyph` is the symbol's size, `box` the square it is centred in.
  VelmSymbolView(std::string symbol, double glyph, double box, QWidget* parent = nullptr);

  void setSymbol(std::string symbol);
  const std::string& symbol() const { return symbol_; }
  void setColor(const QColor& color);
  const QColor& color() const { return color_; }
  double glyphSize() const { return glyph_; }

  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
  QString accessibleLabel() const override { return {}; }
  bool accessibleHidden() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  double glyph_;
  QColor color_;
};

}  // namespace ostra
