#pragma once
// A text label of the kit: one text style, a colour set by its owner, transparent to the mouse
// (so a press anywhere on a card reaches the card). Main thread.

#include <QLabel>

#include "OstraUI/VelmFonts.h"

namespace ostra {

class VelmLabel : public QLabel {
  Q_OBJECT

 public:
  VelmLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);
  void setColor(const QColor& color);
};

}  // namespace ostra
