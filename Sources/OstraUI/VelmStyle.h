#pragma once
// The kit's scroll bars, check boxes and tool buttons: the application's style draws them, the
// kit draws what must stand out in every appearance, at least 3:1 against what lies around it
// (the stock colours are shades of the window's own): a scroll bar's handle, in the secondary
// colour; a check box's edge, in the secondary colour (the primary where contrast is raised),
// faint while the box is disabled; the kit's focus ring on a tool button Tab moved to.
// VelmEnvironment gives every scroll bar, check box and tool button this style as it is
// polished, whatever style the application sets. Main thread.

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

  // The handle's colour for a widget's appearance.
  static QColor scrollHandleColor(const QWidget* widget);
  // The edge of a control that must stand out at 3:1 (a check box, a segment) in a widget's
  // appearance.
  static QColor controlEdgeColor(const QWidget* widget);
};

// From now on every scroll bar, check box and tool button of the application, existing or new,
// is drawn in a VelmStyle over the application's style. Needs a QApplication; repeated calls
// change nothing.
void velmStyleControls();

}  // namespace ostra
