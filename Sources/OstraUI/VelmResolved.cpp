/*
 * Gathers what a widget needs to choose its colours: velmResolve takes the brand from the widget's
 * ancestors and the scheme and contrast from the shared environment, and the methods pick from the
 * palette for that scheme. The result is a snapshot, so resolve again after a change.
 */
#include "OstraUI/VelmResolved.h"

#include <QLinearGradient>
#include <QWidget>

#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmRoot.h"

namespace ostra {

QColor VelmResolved::tint() const { return velmColor(palette().tint); }

QBrush VelmResolved::fill(const QRectF& shape) const {
  if (highContrast) return QBrush(velmColor(palette().fillEnd));
  // The gradient is tied to these coordinates, so pass the bounds actually painted.
  QLinearGradient gradient(shape.topLeft(), shape.bottomRight());
  gradient.setColorAt(0, velmColor(palette().fillStart));
  gradient.setColorAt(1, velmColor(palette().fillEnd));
  return QBrush(gradient);
}

QColor VelmResolved::status(VelmStatusKind kind) const {
  return velmColor(dark ? kind.dark() : kind.light());
}

VelmResolved velmResolve(const QWidget* widget) {
  const VelmEnvironment& environment = VelmEnvironment::instance();
  return VelmResolved{velmBrand(widget), environment.dark(),
                      environment.contrastIncreased() || VelmAppearance::forcedHighContrast()};
}

}  // namespace ostra
