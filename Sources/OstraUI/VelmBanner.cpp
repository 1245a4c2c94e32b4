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

VelmBanner::VelmBanner(VelmStatusKind kind, const QString& title, std::optional<QString> detail,
                       std::optional<QString> actionTitle, std::function<void()> action,
                       QWidget* parent)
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
  if (actionTitle && action) {
    button_ = new QPushButton(*actionTitle, this);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button_, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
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
  return kindWord(kind_) + QStringLiteral(": ") + titleText_ + QStringLiteral(". ") +
         detailText_.value_or(QString());
}

QList<QWidget*> VelmBanner::accessibleChildren() const {
  if (button_) return {button_};
  return {};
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
