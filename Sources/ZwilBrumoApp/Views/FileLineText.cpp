/*
 * Keeps the full text aside and gives the label only its elided form, fitted again on each resize
 * and font change. Size hints measure the full text, so shortening never shrinks the width asked
 * for.
 */
#include "ZwilBrumoApp/Views/FileLineText.h"

#include <QEvent>

namespace zwil {

FileLineText::FileLineText(QString text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent), full_(std::move(text)), mode_(mode) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Ignored lets a layout squeeze the label below its text's width, down to minimumSizeHint's
  // zero.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  fit();
}

QSize FileLineText::sizeHint() const {
  return {fontMetrics().horizontalAdvance(full_), fontMetrics().height()};
}

QSize FileLineText::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void FileLineText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void FileLineText::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) fit();
}

void FileLineText::fit() {
  const QString shown = fontMetrics().elidedText(full_, mode_, width());
  if (shown != text()) setText(shown);
}

}  // namespace zwil
