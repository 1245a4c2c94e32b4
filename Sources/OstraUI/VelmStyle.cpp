#include "OstraUI/VelmStyle.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>

#include "OstraUI/VelmFocusRing.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

// Space between the handle and the sides of the bar, across it and along it.
constexpr double kAcross = 3;
constexpr double kAlong = 1;
constexpr double kDisabledEdgeOpacity = 0.35;
constexpr double kToolButtonRadius = 4;

// Gives each scroll bar, check box and tool button the kit's style when it is polished.
class ControlStyler : public QObject {
 public:
  explicit ControlStyler(QObject* parent) : QObject(parent) {}

  void style(QWidget* widget) {
    if (!qobject_cast<QScrollBar*>(widget) && !qobject_cast<QCheckBox*>(widget) &&
        !qobject_cast<QToolButton*>(widget))
      return;
    if (qobject_cast<VelmStyle*>(widget->style())) return;
    // One style for all of them, over the application's style of the moment.
    if (!style_ || style_->baseStyle()->name() != QApplication::style()->name()) {
      style_ = new VelmStyle(QApplication::style()->name());
      style_->setParent(this);
    }
    widget->setStyle(style_);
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

void velmStyleControls() {
  static QPointer<ControlStyler> installed;
  if (installed) return;
  auto* styler = new ControlStyler(qApp);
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

QColor VelmStyle::controlEdgeColor(const QWidget* widget) {
  const VelmResolved r = velmResolve(widget);
  return r.highContrast ? r.semantic().primary : r.semantic().secondary;
}

void VelmStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  // The keyboard focus keeps the style's own highlighted edge.
  const bool focusShown = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
  if (element != PE_IndicatorCheckBox || focusShown || option->rect.width() < 3) return;
  // Over the style's edge, on the same pixels: the box's outermost ring; faint when the box
  // cannot be changed, so it does not look as if it could.
  const QColor edge =
      option->state & State_Enabled
          ? controlEdgeColor(widget)
          : velmWithOpacity(velmResolve(widget).semantic().secondary, kDisabledEdgeOpacity);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(edge, 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

void VelmStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  if (control == CC_ToolButton) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // The style's own focus on a flat tool button is a pale wash: the kit's ring instead.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
      velmPaintFocusRing(*painter, QRectF(option->rect), kToolButtonRadius, velmResolve(widget));
    return;
  }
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
