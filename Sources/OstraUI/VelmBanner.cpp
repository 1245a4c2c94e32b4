#include "OstraUI/VelmBanner.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbolView.h"

namespace ostra {

namespace {

constexpr QChar kWordJoiner(0x2060);

// `text` as it should wrap in `width`: a path (a word holding "/") that fits on a line is kept
// on one, since line breaking would otherwise split it after any "/" or "-". Words are joined
// only where the text wraps at all, and a path longer than a line keeps its breaks.
QString keepPathsWhole(const QString& text, const QFontMetrics& metrics, int width) {
  if (width <= 0 || metrics.horizontalAdvance(text) <= width) return text;
  QString shown;
  shown.reserve(text.size() + 16);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    const QString word = text.mid(start, end - start);
    if (word.contains(QLatin1Char('/')) && metrics.horizontalAdvance(word) <= width) {
      for (qsizetype i = 0; i < word.size(); ++i) {
        shown += word.at(i);
        const bool breaksAfter = word.at(i) == QLatin1Char('/') || word.at(i) == QLatin1Char('-');
        if (breaksAfter && i + 1 < word.size()) shown += kWordJoiner;
      }
    } else {
      shown += word;
    }
    while (end < text.size() && text.at(end).isSpace()) shown += text.at(end++);
    start = end;
  }
  return shown;
}

}  // namespace

VelmBanner::VelmBanner(VelmStatusKind kind, const QString& title, std::optional<QString> detail,
                       std::optional<QString> actionTitle, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      titleText_(title),
      detailText_(std::move(detail)),
      symbol_(new VelmSymbolView(kind.symbol(), velmFont(VelmTextStyle::title3).pixelSize(),
                                 QFontMetrics(velmFont(VelmTextStyle::title3)).height(), this)),
      title_(new VelmLabel(title, velmFont(VelmTextStyle::body, QFont::DemiBold), this)) {
  velmInstallAccessibility();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  row->setSpacing(10);
  row->addWidget(symbol_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout();
  column->setSpacing(3);
  title_->setWordWrap(true);
  column->addWidget(title_);
  if (detailText_) {
    detail_ = new VelmLabel(*detailText_, velmFont(VelmTextStyle::callout), this);
    detail_->setWordWrap(true);
    // An empty detail still takes its line.
    detail_->setMinimumHeight(QFontMetrics(detail_->font()).height());
    column->addWidget(detail_);
  }
  column->addStretch(1);
  row->addLayout(column, 1);
  if (actionTitle) {
    button_ = new QPushButton(*actionTitle, this);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button_, &QPushButton::clicked, this, &VelmBanner::actionClicked);
    row->addWidget(button_, 0, Qt::AlignTop);
  }
  refreshLook();
}

QString VelmBanner::kindWord(VelmStatusKind kind) {
  switch (kind.value()) {
    case VelmStatusKind::info: return QString::fromStdString(ostraL("Info", "Thông tin"));
    case VelmStatusKind::warning: return QString::fromStdString(ostraL("Warning", "Chú ý"));
    case VelmStatusKind::error: return QString::fromStdString(ostraL("Error", "Lỗi"));
    case VelmStatusKind::success: return QString::fromStdString(ostraL("Done", "Xong"));
  }
  return {};
}

QString VelmBanner::accessibleLabel() const {
  // Sentences joined as they are read: a title that ends its own sentence gets no second stop,
  // and nothing trails when there is no detail.
  QString label = kindWord(kind_) + QStringLiteral(": ") + titleText_.trimmed();
  const QString detail = detailText_.value_or(QString()).trimmed();
  static const QString kEnds = QStringLiteral(".!?…");
  if (!label.isEmpty() && !kEnds.contains(label.back())) label += QLatin1Char('.');
  if (!detail.isEmpty()) label += QLatin1Char(' ') + detail;
  return label;
}

QList<QWidget*> VelmBanner::accessibleChildren() const {
  if (button_) return {button_};
  return {};
}

void VelmBanner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTexts();
}

void VelmBanner::fitTexts() {
  // The labels have their new widths by now: the layout places them before this handler runs.
  title_->setText(
      keepPathsWhole(titleText_, title_->fontMetrics(), title_->contentsRect().width()));
  if (detail_ && detailText_)
    detail_->setText(
        keepPathsWhole(*detailText_, detail_->fontMetrics(), detail_->contentsRect().width()));
}

void VelmBanner::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QWidget::changeEvent(event);
}

void VelmBanner::refreshLook() {
  const VelmResolved r = velmResolve(this);
  symbol_->setColor(r.status(kind_));
  title_->setColor(r.semantic().primary);
  if (detail_) detail_->setColor(r.semantic().secondary);
}

void VelmBanner::paintEvent(QPaintEvent*) {
  const VelmResolved r = velmResolve(this);
  const QColor c = r.status(kind_);
  const QRectF bounds(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
  painter.fillPath(shape, velmWithOpacity(c, kWashOpacity));
  QPainterPath border;
  border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
  painter.setPen(QPen(velmWithOpacity(c, r.highContrast ? 0.9 : 0.35), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(border);
}

}  // namespace ostra
