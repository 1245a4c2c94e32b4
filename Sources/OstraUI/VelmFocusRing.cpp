#include "OstraUI/VelmFocusRing.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

constexpr double kDarkLightening = 0.4;

QPainterPath rounded(const QRectF& rect, double radius) {
  QPainterPath path;
  const double r = std::max(radius, 0.0);
  path.addRoundedRect(rect, r, r);
  return path;
}

}  // namespace

QColor velmFocusRingColor(const VelmResolved& resolved) {
  // In the dark scheme the tint is near the brand's fills and the controls' faces in lightness:
  // lightened toward the text colour, the ring stands out from them as from the window.
  return resolved.dark ? velmMix(resolved.semantic().primary, resolved.tint(), kDarkLightening)
                       : resolved.tint();
}

QRectF velmPaintFocusRing(QPainter& painter, const QRectF& bounds, double radius,
                          const VelmResolved& resolved) {
  const double inset = kVelmFocusRingRoom;
  const QRectF inner = bounds.adjusted(inset, inset, -inset, -inset);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The band of the ring and its gap is the window's, whatever the control drew there.
  const QRectF gapOuter = bounds.adjusted(kVelmFocusRingWidth, kVelmFocusRingWidth,
                                          -kVelmFocusRingWidth, -kVelmFocusRingWidth);
  painter.fillPath(rounded(gapOuter, radius - kVelmFocusRingWidth) - rounded(inner, radius - inset),
                   resolved.semantic().window);
  painter.fillPath(rounded(bounds, radius) - rounded(gapOuter, radius - kVelmFocusRingWidth),
                   velmFocusRingColor(resolved));
  painter.restore();
  return inner;
}

}  // namespace ostra
