#include "OstraUI/VelmToast.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTextLayout>

#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

// The capsule itself: drawn, not laid out, so its size follows the text exactly. It carries the
// one graphics effect of the toast, its shadow; the fade is painted by the capsule itself (two
// effects stacked would paint one device twice).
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

  // The text, wrapped to at most `maxWidth` for the whole capsule.
  void setText(const QString& text, int maxWidth) {
    text_ = text;
    const QFontMetrics metrics(font());
    const int lead = kSide + metrics.height() + kGap;
    room_ = std::max(metrics.height(), maxWidth - lead - kSide);
    // Measured as laid out: whole-pixel advances may fall short of the fractional line.
    const std::unique_ptr<QTextLayout> layout = layOut(room_);
    double widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
      widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    const int textWidth = static_cast<int>(std::ceil(widest));
    const int textHeight = static_cast<int>(std::ceil(layout->boundingRect().height()));
    setFixedSize(lead + textWidth + kSide, 2 * kTop + std::max(metrics.height(), textHeight));
    update();
  }

  void setFade(double fade) {
    fade_ = fade;
    update();
  }
  double fade() const { return fade_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const VelmResolved r = velmResolve(this);
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setOpacity(fade_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const double side = metrics.height();
    // A capsule on one line; taller, it keeps the ends of a one-line capsule.
    const double radius = std::min(bounds.height(), side + 2 * kTop) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.fillPath(capsule, r.fill(bounds));
    VelmSymbols::paint(painter, QRectF(kSide, kTop, side, side).adjusted(1, 1, -1, -1),
                       "checkmark.circle.fill", Qt::white);
    painter.setPen(Qt::white);
    layOut(room_)->draw(&painter, QPointF(kSide + side + kGap, kTop));
  }

 private:
  // Lines broken between words, or anywhere in a word longer than a line.
  std::unique_ptr<QTextLayout> layOut(int width) const {
    auto layout = std::make_unique<QTextLayout>(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    return layout;
  }

  static constexpr int kSide = 14;
  static constexpr int kTop = 8;
  static constexpr int kGap = 6;
  QString text_;
  int room_ = 0;  // the widest a line of text may be
  double fade_ = 1;
};

namespace {
constexpr int kShadowRoom = 8;  // room around the capsule for its shadow
constexpr int kSlide = 24;
constexpr int kWindowMargin = 8;  // least space between the capsule and the host's sides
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
  if (message_) capsule_->setText(*message_, host_->width() - 2 * kWindowMargin);
  resize(capsule_->width() + 2 * kShadowRoom, capsule_->height() + 2 * kShadowRoom);
  capsule_->move(kShadowRoom, kShadowRoom);
  if (!animation_) move(shownPosition());
}

double VelmToast::fade() const { return capsule_->fade(); }

void VelmToast::setFade(double fade) { capsule_->setFade(fade); }

void VelmToast::stopAnimation() {
  if (!animation_) return;
  animation_->stop();
  animation_->deleteLater();
  animation_ = nullptr;
  setFade(1);
}

void VelmToast::animateIn() {
  stopAnimation();
  move(shownPosition());
  show();
  if (VelmEnvironment::instance().reduceMotion()) return;
  auto* group = new QParallelAnimationGroup(this);
  auto* slide = new QPropertyAnimation(this, "pos", group);
  slide->setStartValue(shownPosition() + QPoint(0, kSlide));
  slide->setEndValue(shownPosition());
  slide->setDuration(300);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  auto* fade = new QPropertyAnimation(this, "fade", group);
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
  // Ease-out: quick at first, settling at the end.
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  auto* group = new QParallelAnimationGroup(this);
  auto* slide = new QPropertyAnimation(this, "pos", group);
  slide->setStartValue(pos());
  slide->setEndValue(pos() + QPoint(0, kSlide));
  slide->setDuration(kExitMs);
  slide->setEasingCurve(easeOut);
  auto* fade = new QPropertyAnimation(this, "fade", group);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setDuration(kExitMs);
  fade->setEasingCurve(easeOut);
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
