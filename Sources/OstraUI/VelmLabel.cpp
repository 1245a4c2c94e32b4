#include "OstraUI/VelmLabel.h"

namespace ostra {

VelmLabel::VelmLabel(const QString& text, const QFont& font, QWidget* parent) : QLabel(text, parent) {
  setFont(font);
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VelmLabel::setColor(const QColor& color) {
  QPalette p = palette();
  if (p.color(QPalette::WindowText) == color && p.color(QPalette::ButtonText) == color &&
      p.isBrushSet(QPalette::Active, QPalette::WindowText) &&
      p.isBrushSet(QPalette::Active, QPalette::ButtonText))
    return;
  // A label takes its parent's text role: WindowText in a plain widget, ButtonText inside a
  // button. Both carry the colour, so it holds wherever the label sits.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
      p.setColor(group, role, color);
  setPalette(p);
}

}  // namespace ostra
