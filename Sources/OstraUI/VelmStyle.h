#pragma once
// The kit's scroll bars: the application's style draws the groove and the buttons, the kit draws
// the handle in the secondary colour, so it stands out from the groove in every appearance (the
// stock handle is a lighter shade of the groove's own colour). VelmEnvironment gives every
// scroll bar this style as it is polished, whatever style the application sets. Main thread.

#include <QProxyStyle>

namespace ostra {

class VelmStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Wraps a fresh instance of the style named `key`.
  explicit VelmStyle(const QString& key);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

  // The handle's colour for a widget's appearance.
  static QColor scrollHandleColor(const QWidget* widget);
};

// From now on every scroll bar of the application, existing or new, is drawn in a VelmStyle over
// the application's style. Needs a QApplication; repeated calls change nothing.
void velmStyleScrollBars();

}  // namespace ostra
