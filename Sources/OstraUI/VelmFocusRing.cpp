#include "OstraUI/VelmFocusRing.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "OstraUI/VelmResolved.h"

namespace ostra {

QColor velmFocusRingColor(const VelmResolved& resolved) { return resolved.tint(); }

QRectF velmPaintFocusRing(QPainter& painter, const QRectF& bounds, double radius,
                          const VelmResolved& resolved) {
  const double half = kVelmFocusRingWidth / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(velmFocusRingColor(resolved), kVelmFocusRingWidth));
  QPainterPath ring;
  ring.addRoundedRect(bounds.adjusted(half, half, -half, -half), std::max(radius - half, 0.0),
                      std::max(radius - half, 0.0));
  painter.drawPath(ring);
  painter.restore();
  const double inset = kVelmFocusRingWidth + kVelmFocusRingGap;
  return bounds.adjusted(inset, inset, -inset, -inset);
}

}  // namespace ostra
