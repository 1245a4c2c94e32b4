#include "OstraUI/VelmStyle.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

// Space between the handle and the sides of the bar, across it and along it.
constexpr double kAcross = 3;
constexpr double kAlong = 1;

// Gives each scroll bar the kit's style when it is polished.
class ScrollBarStyler : public QObject {
 public:
  explicit ScrollBarStyler(QObject* parent) : QObject(parent) {}

  void style(QWidget* widget) {
    auto* bar = qobject_cast<QScrollBar*>(widget);
    if (!bar || qobject_cast<VelmStyle*>(bar->style())) return;
    // One style for all bars, over the application's style of the moment.
    if (!style_ || style_->baseStyle()->name() != QApplication::style()->name()) {
      style_ = new VelmStyle(QApplication::style()->name());
      style_->setParent(this);
    }
    bar->setStyle(style_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish && watched->isWidgetType())
      style(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  QPointer<VelmStyle> style_;
};

}  // namespace

void velmStyleScrollBars() {
  static QPointer<ScrollBarStyler> installed;
  if (installed) return;
  auto* styler = new ScrollBarStyler(qApp);
  installed = styler;
  qApp->installEventFilter(styler);
  for (QWidget* widget : QApplication::allWidgets()) styler->style(widget);
}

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
