#include "OstraUI/VelmRing.h"

#include <algorithm>
#include <cmath>

#include <QConicalGradient>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmResolved.h"
#include "Platform/Int64Range.h"

namespace ostra {

VelmRing::VelmRing(double progress, int size, double lineWidth, QWidget* center, QWidget* parent)
    : QWidget(parent),
      progress_(progress),
      shown_(progress),
      lineWidth_(lineWidth),
      center_(center),
      animation_(new QVariantAnimation(this)) {
  velmInstallAccessibility();
  // The stroke is centred on the circle of `size`: half of it lies outside that circle, so the
  // widget is wider by the line width to show it whole.
  const int side = size + static_cast<int>(std::ceil(lineWidth));
  setFixedSize(side, side);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (center_) layout->addWidget(center_, 0, 0, Qt::AlignCenter);
  animation_->setDuration(kAnimationMs);
  QEasingCurve easeInOut(QEasingCurve::BezierSpline);
  easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  animation_->setEasingCurve(easeInOut);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
}

void VelmRing::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  animation_->stop();
  if (VelmEnvironment::instance().reduceMotion() || !std::isfinite(progress) || !std::isfinite(shown_)) {
    shown_ = progress;
    update();
  } else {
    animation_->setStartValue(shown_);
    animation_->setEndValue(progress);
    animation_->start();
  }
  velmNotifyAccessibleChange(this, QAccessible::ValueChanged);
}

std::optional<long long> VelmRing::percent(double progress) {
  const double scaled = std::round(progress * 100);
  if (!std::isfinite(scaled) || scaled >= platform::kInt64End || scaled < -platform::kInt64End)
    return std::nullopt;
  return static_cast<long long>(scaled);
}

double VelmRing::arcEnd(double progress) {
  // Even nothing shows a dot-sized arc at the top, so the ring reads as a gauge at 0 %.
  if (std::isnan(progress)) return 0.001;
  return std::max(std::min(progress, 1.0), 0.001);
}

QString VelmRing::accessibleLabel() const {
  if (!center_) return {};
  QStringList texts;
  if (auto* label = qobject_cast<QLabel*>(center_)) texts << label->text();
  for (QLabel* label : center_->findChildren<QLabel*>())
    if (!label->isHidden()) texts << label->text();
  texts.removeAll(QString());
  return texts.join(QStringLiteral(", "));
}

QString VelmRing::accessibleValue() const {
  const std::optional<long long> p = percent(progress_);
  return p ? QString::number(*p) + QLatin1Char('%') : QString();
}

void VelmRing::paintEvent(QPaintEvent*) {
  const VelmResolved r = velmResolve(this);
  const VelmPalette& p = r.palette();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The circle of `size` across, centred; the strokes are centred on it.
  const double diameter = width() - std::ceil(lineWidth_);
  const QRectF circle(QPointF(width() - diameter, height() - diameter) / 2,
                      QSizeF(diameter, diameter));

  painter.setPen(QPen(velmWithOpacity(r.semantic().secondary, kTrackOpacity), lineWidth_,
                      Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);

  const double end = arcEnd(shown_);
  QBrush paint;
  if (r.highContrast) {
    paint = QBrush(velmColor(p.fillEnd));
  } else {
    // Starts at the top with fillStart, reaches fillEnd at the bottom, closes in fillStart.
    QConicalGradient sweep(circle.center(), 90);
    sweep.setColorAt(0, velmColor(p.fillStart));
    sweep.setColorAt(0.5, velmColor(p.fillEnd));
    sweep.setColorAt(1, velmColor(p.fillStart));
    paint = QBrush(sweep);
  }
  QPen arcPen(paint, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  arcPen.setMiterLimit(10);
  painter.setPen(arcPen);
  if (end >= 1.0) {
    painter.drawEllipse(circle);
  } else {
    // Qt angles: 1/16 degree, counter-clockwise from three o'clock; negative spans run clockwise.
    painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(end * 360 * 16)));
  }
}

}  // namespace ostra
