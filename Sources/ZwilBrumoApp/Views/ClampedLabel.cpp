/*
 * Keeps the whole text apart from the displayed one: a new text or a resize lays the whole text
 * out again, and the label receives the resulting lines joined by newlines. The size hints come
 * from the whole text and the line limit, so cutting the text does not change the size asked for.
 */
#include "ZwilBrumoApp/Views/ClampedLabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QTextLayout>

namespace zwil {

ClampedLabel::ClampedLabel(const QFont& font, int maxLines, QWidget* parent)
    : SecondaryLabel({}, font, parent), maxLines_(maxLines) {
  // clamp puts the line breaks in itself; wrapping by the label as well could add lines beyond the
  // limit.
  setWordWrap(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ClampedLabel::setFullText(const QString& text) {
  if (text == full_ && !this->text().isEmpty()) return;
  full_ = text;
  setToolTip(text);
  setAccessibleName(text);
  clamp();
}

QSize ClampedLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  return {std::min(maximumWidth(), metrics.horizontalAdvance(full_) + 2), metrics.lineSpacing() * maxLines_};
}

QSize ClampedLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing() * maxLines_}; }

void ClampedLabel::resizeEvent(QResizeEvent* event) {
  SecondaryLabel::resizeEvent(event);
  clamp();
}

void ClampedLabel::clamp() {
  const int width = std::max(1, contentsRect().width());
  const QFontMetrics metrics(font());
  QTextLayout layout(full_, font());
  layout.beginLayout();
  QStringList lines;
  for (int n = 0; n < maxLines_; ++n) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last allowed line takes all the text from its start, not just what fitted, so the
    // ellipsis appears whenever more remains. simplified turns line breaks in that rest into
    // spaces, keeping it one line.
    if (n + 1 == maxLines_) {
      lines << metrics.elidedText(full_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
    } else {
      lines << full_.mid(line.textStart(), line.textLength()).trimmed();
    }
  }
  layout.endLayout();
  setText(lines.join(QLatin1Char('\n')));
}

}  // namespace zwil
