#pragma once
// The kit's scroll bars and check boxes: the application's style draws them, the kit draws what
// must stand out in every appearance, at least 3:1 against what lies around it (the stock
// colours are shades of the window's own): a scroll bar's handle, in the secondary colour, and a
// check box's edge, in the secondary colour (the primary where contrast is raised).
// VelmEnvironment gives every scroll bar and check box this style as it is polished, whatever
// style the application sets. Main thread.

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
  // A check box's edge colour for a widget's appearance.
  static QColor checkBoxEdgeColor(const QWidget* widget);
};

// From now on every scroll bar and check box of the application, existing or new, is drawn in a
// VelmStyle over the application's style. Needs a QApplication; repeated calls change nothing.
void velmStyleControls();

}  // namespace ostra
