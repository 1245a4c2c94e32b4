#pragma once
// The kit's scroll bars and the controls that take the focus (buttons of every kind, check boxes,
// text fields, tab bars): the application's style draws them, the kit draws what must stand out
// in every appearance, at least 3:1 against what lies around it (the stock colours are shades of
// the window's own): a scroll bar's handle, in the secondary colour; a check box's edge, in the
// secondary colour (the primary where contrast is raised), faint while the box is disabled; and
// the kit's focus ring (VelmFocusRing) on whichever control has the focus, in place of the
// style's own. Check boxes keep room for the ring around them. VelmEnvironment gives every
// such control this style as it is polished, whatever style the application sets. Main thread.

#include <QProxyStyle>

namespace ostra {

class VelmStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Wraps a fresh instance of the style named `key`.
  explicit VelmStyle(const QString& key);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget = nullptr) const override;

  // The handle's colour for a widget's appearance.
  static QColor scrollHandleColor(const QWidget* widget);
  // The edge of a control that must stand out at 3:1 (a check box, a segment) in a widget's
  // appearance.
  static QColor controlEdgeColor(const QWidget* widget);
};

// From now on every scroll bar and every control that takes the focus, existing or new, is drawn
// in a VelmStyle over the application's style. Needs a QApplication; repeated calls change nothing.
void velmStyleControls();

}  // namespace ostra
