#include "OstraUI/VelmLabel.h"

namespace ostra {

VelmLabel::VelmLabel(const QString& text, const QFont& font, QWidget* parent) : QLabel(text, parent) {
  setFont(font);
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VelmLabel::setColor(const QColor& color) {
  QPalette p = palette();
  if (p.color(QPalette::WindowText) == color && p.isBrushSet(QPalette::Active, QPalette::WindowText))
    return;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::WindowText, color);
  setPalette(p);
}

}  // namespace ostra
