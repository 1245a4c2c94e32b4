#include "OstraUI/VelmToast.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

// The capsule itself: drawn, not laid out, so its size follows the text exactly.
class VelmToastCapsule : public QWidget {
 public:
  explicit VelmToastCapsule(QWidget* parent) : QWidget(parent) {
    setFont(velmFont(VelmTextStyle::callout, QFont::Medium));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 84));  // black at 0.33
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
  }

  void setText(const QString& text) {
    text_ = text;
    const QFontMetrics metrics(font());
    setFixedSize(2 * kSide + metrics.height() + kGap + metrics.horizontalAdvance(text_),
                 2 * kTop + metrics.height());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const VelmResolved r = velmResolve(this);
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, r.fill(bounds));
    const QFontMetrics metrics(font());
    const double side = metrics.height();
    VelmSymbols::paint(painter, QRectF(kSide, kTop, side, side).adjusted(1, 1, -1, -1),
                       "checkmark.circle.fill", Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(kSide + side + kGap, kTop, bounds.width(), side),
                     Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  static constexpr int kSide = 14;
  static constexpr int kTop = 8;
  static constexpr int kGap = 6;
  QString text_;
};

namespace {
constexpr int kShadowRoom = 8;  // room around the capsule for its shadow
constexpr int kSlide = 24;
}  // namespace

VelmToast::VelmToast(QWidget* host) : QWidget(host), host_(host), capsule_(new VelmToastCapsule(this)) {
  velmInstallAccessibility();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);  // never early: the text stays its full time
  timer_.setInterval(kDurationMs);
  connect(&timer_, &QTimer::timeout, this, &VelmToast::expire);
  host_->installEventFilter(this);
  hide();
}

VelmToast::~VelmToast() {
  // Going away while showing a text: the owner's text is cleared at once.
  if (message_) emit cleared();
}

QWidget* VelmToast::capsule() const { return capsule_; }

void VelmToast::setMessage(std::optional<QString> message) {
  if (message == message_) return;
  const bool wasShown = message_.has_value();
  message_ = std::move(message);
  if (!message_) {
    timer_.stop();
    animateOut();
    return;
  }
  capsule_->setText(*message_);
  place();
  timer_.start();
  if (!wasShown) animateIn();
  raise();
  velmNotifyAccessibleChange(this, QAccessible::NameChanged);
  // Qt 6.4 has no announcement request: an alert event of the toast, whose role is a
  // notification and whose name is the text, is what screen readers receive.
  velmNotifyAccessibleChange(this, QAccessible::Alert);
}

void VelmToast::expire() {
  if (!message_) return;
  setMessage(std::nullopt);
  emit cleared();
}

bool VelmToast::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize && message_ && !animation_) place();
  return false;
}

QPoint VelmToast::shownPosition() const {
  return {(host_->width() - width()) / 2, host_->height() - VelmToast::kBottomSpace - capsule_->height() - kShadowRoom};
}

void VelmToast::place() {
  resize(capsule_->width() + 2 * kShadowRoom, capsule_->height() + 2 * kShadowRoom);
  capsule_->move(kShadowRoom, kShadowRoom);
  if (!animation_) move(shownPosition());
}

void VelmToast::stopAnimation() {
  if (!animation_) return;
  animation_->stop();
  animation_->deleteLater();
  animation_ = nullptr;
  setGraphicsEffect(nullptr);
}

void VelmToast::animateIn() {
  stopAnimation();
  move(shownPosition());
  show();
  if (VelmEnvironment::instance().reduceMotion()) return;
  auto* opacity = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(opacity);
  auto* group = new QParallelAnimationGroup(this);
  auto* slide = new QPropertyAnimation(this, "pos", group);
  slide->setStartValue(shownPosition() + QPoint(0, kSlide));
  slide->setEndValue(shownPosition());
  slide->setDuration(300);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  auto* fade = new QPropertyAnimation(opacity, "opacity", group);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(300);
  group->addAnimation(slide);
  group->addAnimation(fade);
  animation_ = group;
  connect(group, &QAbstractAnimation::finished, this, [this] { stopAnimation(); });
  group->start();
}

void VelmToast::animateOut() {
  stopAnimation();
  if (VelmEnvironment::instance().reduceMotion() || !isVisible()) {
    hide();
    return;
  }
  auto* opacity = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(opacity);
  auto* group = new QParallelAnimationGroup(this);
  auto* slide = new QPropertyAnimation(this, "pos", group);
  slide->setStartValue(pos());
  slide->setEndValue(pos() + QPoint(0, kSlide));
  slide->setDuration(250);
  slide->setEasingCurve(QEasingCurve::InCubic);
  auto* fade = new QPropertyAnimation(opacity, "opacity", group);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setDuration(250);
  group->addAnimation(slide);
  group->addAnimation(fade);
  animation_ = group;
  connect(group, &QAbstractAnimation::finished, this, [this] {
    stopAnimation();
    if (!message_) hide();
  });
  group->start();
}

}  // namespace ostra
