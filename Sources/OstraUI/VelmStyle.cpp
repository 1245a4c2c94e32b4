#include "OstraUI/VelmStyle.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QToolButton>

#include "OstraUI/VelmFocusRing.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

// Space between the handle and the sides of the bar, across it and along it.
constexpr double kAcross = 3;
constexpr double kAlong = 1;
constexpr double kDisabledEdgeOpacity = 0.35;
constexpr double kControlRadius = 4;
constexpr int kRoom = static_cast<int>(kVelmFocusRingRoom);
constexpr const char* kStyledProperty = "velmStyled";

// The controls the kit's style draws: scroll bars, and every kind that takes the focus.
bool styledKind(const QWidget* widget) {
  return qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// Where a button's ring goes: its edge; a box's or a round button's goes round the box and its
// text, however wide the layout made the control.
QRect ringBounds(const QWidget* widget, QRect bounds) {
  if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
    bounds.setWidth(std::min(bounds.width(), widget->sizeHint().width()));
  return bounds;
}

// A copy of a style option drawn as if the control had no focus: the kit's ring shows it instead.
template <class Option>
Option unfocused(const Option& option) {
  Option plain(option);
  plain.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
  return plain;
}

void ring(QPainter* painter, const QRect& bounds, const QWidget* widget) {
  velmPaintFocusRing(*painter, QRectF(bounds), kControlRadius, velmResolve(widget));
}

// Gives each control of a kind above the kit's style when it is polished.
class ControlStyler : public QObject {
 public:
  explicit ControlStyler(QObject* parent) : QObject(parent) {}

  void style(QWidget* widget) {
    if (!styledKind(widget)) return;
    // A style sheet wraps the style set here, so the widget's style is not always ours.
    if (qobject_cast<VelmStyle*>(widget->style()) || widget->property(kStyledProperty).toBool())
      return;
    widget->setProperty(kStyledProperty, true);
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
  const bool focused = option->state & State_HasFocus;
  if (element == PE_FrameFocusRect) {
    // The stock focus frame is a faint line around the text: the kit's ring stands for it. A
    // button under a style sheet reaches the kit's style only here.
    if (!focused) return;
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      if (tabs->currentIndex() >= 0) ring(painter, tabs->tabRect(tabs->currentIndex()), widget);
    } else if (qobject_cast<const QAbstractButton*>(widget)) {
      ring(painter, ringBounds(widget, widget->rect()), widget);
    } else {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    return;
  }
  if (element == PE_PanelLineEdit && focused && qobject_cast<const QLineEdit*>(widget)) {
    // The style's focused frame is a thin line in the tint: the ring over the field's edge.
    QStyleOption plain = unfocused(*option);
    QProxyStyle::drawPrimitive(element, &plain, painter, widget);
    ring(painter, option->rect, widget);
    return;
  }
  if (element != PE_IndicatorCheckBox || option->rect.width() < 3) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // The box keeps its look when focused: the ring around the control shows the focus.
  QStyleOption plain = unfocused(*option);
  QProxyStyle::drawPrimitive(element, &plain, painter, widget);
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

void VelmStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
  if (element == CE_TabBarTab && tab && (option->state & State_HasFocus)) {
    // The style's focused tab is a wash of the highlight: the ring instead, inside the tab's
    // outline, round the current tab.
    QStyleOptionTab plain = unfocused(*tab);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    ring(painter, option->rect.adjusted(1, 1, -1, -1), widget);
    return;
  }
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (button && (element == CE_CheckBox || element == CE_RadioButton)) {
    // The box and its text after the room kept for the ring, which goes round them.
    QStyleOptionButton plain = unfocused(*button);
    plain.rect.setLeft(plain.rect.left() + kRoom);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    if (option->state & State_HasFocus)
      ring(painter, widget ? ringBounds(widget, option->rect) : option->rect, widget);
    return;
  }
  if (!button || !(option->state & State_HasFocus) || element != CE_PushButton) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  QStyleOptionButton plain = unfocused(*button);
  // A raised button keeps the style's outline, a shade near the tint's: the ring goes inside
  // it, on the face. The title stays where it was, drawn over the gap.
  QProxyStyle::drawControl(CE_PushButtonBevel, &plain, painter, widget);
  const bool flat = button->features & QStyleOptionButton::Flat;
  ring(painter, flat ? option->rect : option->rect.adjusted(1, 1, -1, -1), widget);
  QStyleOptionButton label(plain);
  label.rect = subElementRect(SE_PushButtonContents, &plain, widget);
  QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}

QSize VelmStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                  const QSize& contents, const QWidget* widget) const {
  QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
  // A box or a round button keeps room for the ring on every side.
  if (type == CT_CheckBox || type == CT_RadioButton) size += QSize(2 * kRoom, 2 * kRoom);
  return size;
}

QRect VelmStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
  const QRect rect = QProxyStyle::subElementRect(element, option, widget);
  switch (element) {
    case SE_CheckBoxIndicator:
    case SE_CheckBoxContents:
    case SE_CheckBoxFocusRect:
    case SE_CheckBoxClickRect:
    case SE_RadioButtonIndicator:
    case SE_RadioButtonContents:
    case SE_RadioButtonFocusRect:
    case SE_RadioButtonClickRect: return rect.translated(kRoom, 0);
    default: return rect;
  }
}

void VelmStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  if (control == CC_ToolButton) {
    // The style's own focus on a flat tool button is a pale wash: the kit's ring instead.
    if (!(option->state & State_HasFocus)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    QStyleOptionToolButton plain = unfocused(*tool);
    QProxyStyle::drawComplexControl(control, &plain, painter, widget);
    ring(painter, option->rect, widget);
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
