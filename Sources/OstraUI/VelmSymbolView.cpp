/*
 * Shows one tinted symbol by asking VelmSymbols to paint it into a centred square at each repaint;
 * the setters only store a value and request that repaint.
 */
#include "OstraUI/VelmSymbolView.h"

#include <cmath>

#include <QPainter>

#include "OstraUI/VelmSymbols.h"

namespace ostra {

VelmSymbolView::VelmSymbolView(std::string symbol, double glyph, double box, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), glyph_(glyph) {
  velmInstallAccessibility();
  // Rounded up so the widget is no smaller than the box asked for: 16.5 gives 17.
  const int side = static_cast<int>(std::ceil(box));
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VelmSymbolView::setSymbol(std::string symbol) {
  symbol_ = std::move(symbol);
  update();
}

void VelmSymbolView::setColor(const QColor& color) {
  // An unchanged colour costs no repaint.
  if (color == color_) return;
  color_ = color;
  update();
}

void VelmSymbolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPointF centre = QRectF(rect()).center();
  VelmSymbols::paint(painter, QRectF(centre.x() - glyph_ / 2, centre.y() - glyph_ / 2, glyph_, glyph_),
                     symbol_, color_);
}

}  // namespace ostra
