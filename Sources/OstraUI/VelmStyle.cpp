#include "OstraUI/VelmStyle.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

// Space between the handle and the sides of the bar, across it and along it.
constexpr double kAcross = 3;
constexpr double kAlong = 1;

}  // namespace

VelmStyle::VelmStyle(const QString& key) : QProxyStyle(key) {}

QColor VelmStyle::scrollHandleColor(const QWidget* widget) {
  const VelmResolved r = velmResolve(widget);
  // At least 3:1 against the groove (the minimum for controls): the secondary colour, a little
  // lighter on the light standard groove, where it would otherwise be heavier than needed.
  const double opacity = r.dark || r.highContrast ? 1.0 : 0.75;
  return velmWithOpacity(r.semantic().secondary, opacity);
}

void VelmStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  QStyleOptionSlider rest(*bar);
  rest.subControls &= ~SC_ScrollBarSlider;
  QProxyStyle::drawComplexControl(control, &rest, painter, widget);

  const QRectF slider(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget));
  if (slider.isEmpty()) return;
  const bool across = bar->orientation == Qt::Horizontal;
  const QRectF handle = across ? slider.adjusted(kAlong, kAcross, -kAlong, -kAcross)
                               : slider.adjusted(kAcross, kAlong, -kAcross, -kAlong);
  if (handle.width() <= 0 || handle.height() <= 0) return;
  const double radius = std::min(handle.width(), handle.height()) / 2;
  QPainterPath shape;
  shape.addRoundedRect(handle, radius, radius);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(shape, scrollHandleColor(widget));
  painter->restore();
}

}  // namespace ostra
