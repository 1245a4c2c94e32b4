#include "ZwilBrumoApp/Views/SecondaryLabel.h"

#include <QEvent>

#include "OstraUI/VelmResolved.h"

namespace zwil {

SecondaryLabel::SecondaryLabel(const QString& text, const QFont& font, QWidget* parent)
    : ostra::VelmLabel(text, font, parent) {
  refreshLook();
}

void SecondaryLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) refreshLook();
  ostra::VelmLabel::changeEvent(event);
}

void SecondaryLabel::refreshLook() { setColor(ostra::velmResolve(this).semantic().secondary); }

}  // namespace zwil
