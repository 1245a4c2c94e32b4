/*
 * Builds and paints a button card from a symbol, a title and an optional subtitle, stacked or in a
 * row. The child widgets show the symbol and texts, while paintEvent draws the surface, border and
 * selection mark beneath them. A selection or palette change recolours the children through
 * refreshLook. The full subtitle stays in subtitleText_, and fitSubtitle derives the shown text
 * from it again whenever the card is resized or the subtitle changes.
 */
#include "OstraUI/VelmCard.h"

#include <cmath>

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "OstraUI/VelmFocusRing.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSurface.h"
#include "OstraUI/VelmSymbolView.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

namespace {

// Sets both the height given to the subtitle label and the point where fitSubtitle cuts, so the
// two stay in step.
constexpr int kSubtitleLines = 2;
constexpr double kSubtitleShrink = 0.85;
constexpr int kMarkMargin = 8;

// Lines `text` takes in `font` when wrapped to `width`.
int lineCount(const QString& text, const QFont& font, int width) {
  // With no width yet, one line is reported, so fitSubtitle neither shrinks nor cuts the text.
  if (width <= 0) return 1;
  QTextLayout layout(text, font);
  QTextOption option;
  // A word wider than the line is broken inside, so it counts as several lines instead of one that
  // overflows.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width decides how much text this line takes, so it must be set before the next line is
    // created.
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

QPainterPath roundedShape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, VelmCard::kCornerRadius, VelmCard::kCornerRadius);
  return path;
}

}  // namespace

VelmCard::VelmCard(const QString& title, std::optional<QString> subtitle, std::string systemImage,
                   VelmCardLayout cardLayout, QWidget* parent)
    : QAbstractButton(parent),
      subtitleText_(std::move(subtitle)),
      symbol_(new VelmSymbolView(std::move(systemImage),
                                 cardLayout == VelmCardLayout::stacked ? 24 : 22,
                                 cardLayout == VelmCardLayout::stacked ? 28 : 30, this)),
      title_(new VelmLabel(title, velmFont(VelmTextStyle::headline), this)) {
  velmInstallAccessibility();
  setText(title);
  setCursor(Qt::PointingHandCursor);
  // Reached by Tab, not taken by a click: the ring then shows only for the keyboard.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (subtitleText_) {
    subtitle_ = new VelmLabel(*subtitleText_, velmFont(VelmTextStyle::callout), this);
    subtitle_->setWordWrap(true);
  }
  if (cardLayout == VelmCardLayout::stacked) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding + 6, kPadding, kPadding);
    layout->setSpacing(6);
    layout->addWidget(symbol_, 0, Qt::AlignHCenter);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    if (subtitle_) {
      subtitle_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      // Two lines always reserved, so cards with one- and two-line subtitles match in height.
      subtitle_->setFixedHeight(kSubtitleLines * QFontMetrics(subtitle_->font()).lineSpacing());
      layout->addWidget(subtitle_);
    }
    layout->addStretch(1);
  } else {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(12);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(title_);
    if (subtitle_) {
      // Only a cap, unlike the fixed height of the stacked form: a one-line subtitle may take
      // less.
      subtitle_->setMaximumHeight(kSubtitleLines * QFontMetrics(subtitle_->font()).lineSpacing());
      texts->addWidget(subtitle_);
    }
    layout->addLayout(texts, 1);
    // Leaves room at the right, the side where paintEvent draws the selection mark.
    layout->addSpacing(kTrailingSpace);
  }
  refreshLook();
}

void VelmCard::setSelected(bool selected) {
  // An unchanged value stops here, so no accessibility event is posted for it.
  if (selected == selected_) return;
  selected_ = selected;
  refreshLook();
  update();
  velmNotifyAccessibleChange(this, QAccessible::StateChanged);
}

// Top right corner, measured from the widget's edges: a 200 px wide card with a 20 px title3 font
// has its mark at x = 200 - 8 - 20 = 172, y = 8.
QRectF VelmCard::markRect() const {
  const double side = velmFont(VelmTextStyle::title3).pixelSize();
  return {width() - kMarkMargin - side, double(kMarkMargin), side, side};
}

// Raises only the width: a layout hint of 120 by 90 becomes 160 by 90.
QSize VelmCard::sizeHint() const {
  QSize hint = layout() ? layout()->sizeHint() : QSize(200, 80);
  return hint.expandedTo(QSize(160, 0));
}

void VelmCard::setSubtitle(const QString& subtitle) {
  // A card constructed without a subtitle has no label for one, so the call does nothing.
  if (!subtitle_ || subtitleText_ == subtitle) return;
  subtitleText_ = subtitle;
  fitSubtitle();
  velmNotifyAccessibleChange(this, QAccessible::DescriptionChanged);
}

QString VelmCard::accessibleLabel() const { return title_->text(); }

// Gives the whole subtitle, even while the label shows it cut short.
QString VelmCard::accessibleDescription() const { return subtitleText_.value_or(QString()); }

bool VelmCard::hitButton(const QPoint& pos) const {
  // The corners outside the rounding do not take clicks.
  return roundedShape(QRectF(rect())).contains(QPointF(pos));
}

void VelmCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QAbstractButton::changeEvent(event);
}

void VelmCard::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  fitSubtitle();
}

void VelmCard::refreshLook() {
  const VelmResolved r = velmResolve(this);
  const VelmSemanticColors c = r.semantic();
  symbol_->setColor(r.tint());
  title_->setColor(c.primary);
  if (subtitle_)
    subtitle_->setColor(selected_ || r.highContrast ? velmWithOpacity(c.primary, 0.85) : c.secondary);
}

void VelmCard::fitSubtitle() {
  if (!subtitle_ || !subtitleText_) return;
  // Shrink to 0.85 of the size before cutting the text short.
  const QFont full = velmFont(VelmTextStyle::callout);
  // Starts from the full size on every call, so a card that grows wider gets its larger text back.
  QFont font = full;
  const int width = subtitle_->width();
  if (lineCount(*subtitleText_, full, width) > kSubtitleLines) {
    // Pixel sizes are whole numbers: 14 px gives 11.9, rounded to 12.
    font.setPixelSize(static_cast<int>(std::lround(full.pixelSize() * kSubtitleShrink)));
  }
  subtitle_->setFont(font);
  QString text = *subtitleText_;
  if (lineCount(text, font, width) > kSubtitleLines) {
    // Measured with the ellipsis in place, since that character alone can push the text onto a
    // third line. At least one character is kept.
    while (text.size() > 1 && lineCount(text + QChar(0x2026), font, width) > kSubtitleLines)
      text.chop(1);
    text = text.trimmed() + QChar(0x2026);
  }
  subtitle_->setText(text);
}

void VelmCard::paintEvent(QPaintEvent*) {
  const VelmResolved r = velmResolve(this);
  const VelmSemanticColors c = r.semantic();
  const QColor tint = r.tint();
  QRectF bounds(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  // The ring comes first because the surface, wash and border are drawn in the rectangle it
  // returns.
  if (hasFocus()) bounds = velmPaintFocusRing(painter, bounds, kCornerRadius, r);
  velmFillSurface(painter, bounds, kCornerRadius, r);
  if (selected_) painter.fillPath(roundedShape(bounds), velmWithOpacity(tint, kWashOpacity));

  // The border lies inside the edge.
  const double line = selected_ ? kSelectedBorder : 1.0;
  const QColor edge = selected_ ? tint : velmWithOpacity(c.secondary, r.highContrast ? 0.7 : 0.22);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(edge, line));
  // A pen is centred on its path, so moving the path in by half the line keeps the whole stroke
  // within bounds: a 1 px line moves in 0.5, and the radius drops by 0.5 to match.
  const double inset = line / 2;
  QPainterPath border;
  border.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), kCornerRadius - inset,
                        kCornerRadius - inset);
  painter.drawPath(border);

  // Placed by the widget's size, not by bounds, so the mark does not move when focus comes or
  // goes.
  if (selected_) VelmSymbols::paint(painter, markRect(), "checkmark.circle.fill", tint);
  else VelmSymbols::paint(painter, markRect(), "circle",
                          velmWithOpacity(c.secondary, r.highContrast ? 0.8 : 0.4));
}

}  // namespace ostra
