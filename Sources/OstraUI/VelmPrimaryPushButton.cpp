/*
 * Paints a push button entirely from the resolved brand instead of the platform style. labelSize
 * is the shared measure: sizeHint pads it and paintEvent centres the same box, so the two must
 * change together. The rounded outline from shape likewise serves both the drawing and the hit
 * test. Colours are looked up on each paint, so nothing here has to be refreshed when the scheme
 * changes.
 */
#include "OstraUI/VelmPrimaryPushButton.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "OstraUI/VelmAccessibility.h"
#include "OstraUI/VelmFocusRing.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

namespace {

// Counted in labelSize and again when paintEvent steps past the symbol; the label sits off centre
// if the two differ.
constexpr int kSymbolSpacing = 6;

QPainterPath shape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, VelmPrimaryPushButton::kCornerRadius, VelmPrimaryPushButton::kCornerRadius);
  return path;
}

}  // namespace

VelmPrimaryPushButton::VelmPrimaryPushButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {
  velmInstallAccessibility();
  setFont(velmFont(VelmTextStyle::body, QFont::DemiBold));
  setCursor(Qt::PointingHandCursor);
  // Reached by Tab, not taken by a click: the ring then shows only for the keyboard.
  setFocusPolicy(Qt::TabFocus);
  // The flag is false already; the call is for the size policy that goes with it.
  setFullWidth(false);
}

void VelmPrimaryPushButton::setSymbol(std::optional<std::string> symbol) {
  symbol_ = std::move(symbol);
  // A symbol widens the label, so the layout must ask for the size again; a repaint alone would
  // squeeze the title.
  updateGeometry();
  update();
}

void VelmPrimaryPushButton::setFullWidth(bool fullWidth) {
  fullWidth_ = fullWidth;
  setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  updateGeometry();
}

// The symbol takes a square as high as the font: a title 50 wide in a font 20 high needs 50 + 20 +
// 6 = 76.
QSize VelmPrimaryPushButton::labelSize() const {
  const QFontMetrics metrics(font());
  int width = metrics.horizontalAdvance(text());
  if (symbol_) width += metrics.height() + kSymbolSpacing;
  return {width, metrics.height()};
}

// That label of 76 by 20 gives 116 by 38; a font 14 high would give 32 and is raised to 34.
QSize VelmPrimaryPushButton::sizeHint() const {
  const QSize label = labelSize();
  return {label.width() + 2 * kHorizontalPadding,
          std::max(kMinimumHeight, label.height() + 2 * kVerticalPadding)};
}

// Equal to the hint, so a layout does not shrink the button below its label.
QSize VelmPrimaryPushButton::minimumSizeHint() const { return sizeHint(); }

// Tests the whole widget's outline, not the smaller fill drawn inside the focus ring, so focus
// does not change where a press counts.
bool VelmPrimaryPushButton::hitButton(const QPoint& pos) const {
  return shape(QRectF(rect())).contains(QPointF(pos));
}

void VelmPrimaryPushButton::paintEvent(QPaintEvent*) {
  const VelmResolved r = velmResolve(this);
  const VelmSemanticColors c = r.semantic();
  const bool enabled = isEnabled();
  QRectF bounds(rect());

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The ring keeps a gap of the window's colour from the fill, which is in the tint's family.
  if (hasFocus()) bounds = velmPaintFocusRing(painter, bounds, kCornerRadius, r);
  // Set after the ring is painted, so a press dims the fill, border and label but not the ring.
  if (isDown()) painter.setOpacity(kPressedOpacity);

  painter.setPen(Qt::NoPen);
  painter.setBrush(enabled ? r.fill(bounds) : QBrush(velmWithOpacity(c.secondary, kDisabledFillOpacity)));
  painter.drawPath(shape(bounds));
  if (r.highContrast) {
    // A 1-point border inside the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(velmWithOpacity(c.primary, 0.6), 1));
    // The pen straddles its path; half a point inward keeps the whole stroke within the fill.
    painter.drawPath(shape(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
  }

  const QColor foreground = enabled ? QColor(Qt::white) : c.secondary;
  const QSize label = labelSize();
  const QFontMetrics metrics(font());
  // Without a ring, the 116-wide button starts its 76-wide label at 58 - 38 = 20, which is the
  // side padding.
  double x = bounds.center().x() - label.width() / 2.0;
  const double top = bounds.center().y() - label.height() / 2.0;
  if (symbol_) {
    const double side = metrics.height();
    VelmSymbols::paint(painter, QRectF(x, top, side, side).adjusted(1, 1, -1, -1), *symbol_, foreground);
    x += side + kSymbolSpacing;
  }
  painter.setPen(foreground);
  painter.setFont(font());
  painter.drawText(QRectF(x, top, label.width(), label.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
}

}  // namespace ostra
