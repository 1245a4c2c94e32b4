#pragma once
// The application style with the kit's scroll-bar handle: the desktop's style draws the groove
// and the buttons, the kit draws the handle in the secondary colour, so it stands out from the
// groove in every appearance (the stock handle is a lighter shade of the groove's own colour).
// VelmEnvironment installs it over whatever style the application runs. Main thread.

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

}  // namespace ostra
