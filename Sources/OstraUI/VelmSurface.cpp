/*
 * Paints a rounded panel background in up to two layers: a fill, then an outline over it when
 * contrast is raised. The widget resolves its appearance at each paint and hands it down with its
 * own rectangle, so no colour is kept between paints.
 */
#include "OstraUI/VelmSurface.h"

#include <QPainter>
#include <QPainterPath>

#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

void velmFillSurface(QPainter& painter, const QRectF& shape, double cornerRadius,
                     const VelmResolved& resolved) {
  const QColor background = resolved.semantic().controlBackground;
  QPainterPath path;
  path.addRoundedRect(shape, cornerRadius, cornerRadius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The test is made at every paint: turning the setting on or off changes the surface at once.
  painter.fillPath(path, VelmEnvironment::instance().reduceTransparency()
                             ? background
                             : velmWithOpacity(background, VelmSurface::kMaterialOpacity));
  painter.restore();
}

void velmPaintSurface(QPainter& painter, const QRectF& shape, double cornerRadius,
                      const VelmResolved& resolved) {
  // The fill goes first, since it would cover the inner half of an outline already there.
  velmFillSurface(painter, shape, cornerRadius, resolved);
  if (!resolved.highContrast) return;
  QPainterPath outline;
  // Half a unit in on each side keeps the 1-wide pen wholly inside the shape, covering 0 to 1 from
  // the edge. The radius shrinks by the same half, so the corners stay concentric with the fill.
  outline.addRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                         cornerRadius - 0.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(
      QPen(velmWithOpacity(resolved.semantic().secondary, VelmSurface::kOutlineOpacity), 1));
  painter.drawPath(outline);
  painter.restore();
}

VelmSurface::VelmSurface(double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {}

void VelmSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  velmPaintSurface(painter, QRectF(rect()), cornerRadius_, velmResolve(this));
}

}  // namespace ostra
