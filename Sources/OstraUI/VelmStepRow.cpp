/*
 * Shows one step as a row whose widgets are made once and rewritten by setContent, so a row can be
 * reused when its step changes. The explanation popover is built on first request and then kept,
 * with showWhy_ following it through an event filter. Label and link colours are stored in those
 * widgets, so refreshLook sets them after a content or palette change; the badge and surface
 * resolve theirs while painting.
 */
#include "OstraUI/VelmStepRow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSurface.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

namespace {

QString text(std::string_view english, std::string_view vietnamese) {
  return QString::fromStdString(ostraL(english, vietnamese));
}

// The round badge: the number on a pale circle, or a check mark on the brand fill.
class StepBadge : public QWidget, public VelmAccessibleElement {
 public:
  explicit StepBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(VelmStepRow::kBadgeSize, VelmStepRow::kBadgeSize);
  }

  void setState(int index, bool done, bool current) {
    index_ = index;
    done_ = done;
    current_ = current;
    update();
  }

  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
  QString accessibleLabel() const override { return {}; }
  // The row's label already speaks the number and the done state, so the badge would only repeat
  // them.
  bool accessibleHidden() const override { return true; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const VelmResolved r = velmResolve(this);
    const VelmSemanticColors c = r.semantic();
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(bounds);
    // Tested first and left by return, so a finished step shows no number even when it is also
    // marked current.
    if (done_) {
      painter.fillPath(circle, r.fill(bounds));
      // In a badge 28 wide the centre is 14, so the mark runs from 7.5 to 20.5.
      const double side = 13;
      VelmSymbols::paint(painter,
                         QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side),
                         "checkmark", Qt::white);
      return;
    }
    painter.fillPath(circle, velmWithOpacity(c.secondary, current_ ? 0.25 : 0.12));
    painter.setFont(velmFont(VelmTextStyle::callout, QFont::Bold));
    painter.setPen(current_ ? c.primary : c.secondary);
    painter.drawText(bounds, Qt::AlignCenter, QString::number(index_));
  }

 private:
  int index_ = 1;
  bool done_ = false;
  bool current_ = false;
};

// The explanation's window: opaque in the control background, edged with a line inside its
// border, since a window of its own gets no shadow from every desktop and would otherwise melt
// into the window below it.
class WhyPopover : public QFrame {
 public:
  // The popup flag makes it a top-level window although it has a parent; the parent still owns it
  // and supplies the brand for painting.
  explicit WhyPopover(QWidget* parent) : QFrame(parent, Qt::Popup) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const VelmResolved r = velmResolve(parentWidget());
    const VelmSemanticColors c = r.semantic();
    QPainter painter(this);
    painter.fillRect(rect(), c.controlBackground);
    painter.setPen(QPen(
        velmWithOpacity(c.secondary, r.highContrast ? VelmSurface::kOutlineOpacity : 0.22), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

}  // namespace

VelmStepRow::VelmStepRow(int index, const VelmStep& step, bool isCurrent, QWidget* parent)
    : QWidget(parent),
      step_(step),
      badge_(new StepBadge(this)),
      title_(new VelmLabel(QString(), velmFont(VelmTextStyle::body), this)),
      why_(new QPushButton(text("Why?", "Vì sao?"), this)),
      doneLabel_(new VelmLabel(text("Done", "Xong"), velmFont(VelmTextStyle::callout, QFont::Medium), this)),
      primary_(new VelmPrimaryPushButton(QString(), this)),
      plain_(new QPushButton(this)) {
  velmInstallAccessibility();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  row->setSpacing(12);
  row->addWidget(badge_, 0, Qt::AlignVCenter);
  title_->setWordWrap(true);
  // The only stretch in the row: the title takes the spare width and pushes what follows to the
  // trailing edge.
  row->addWidget(title_, 1, Qt::AlignVCenter);
  why_->setFlat(true);
  why_->setCursor(Qt::PointingHandCursor);
  why_->setFont(velmFont(VelmTextStyle::callout));
  why_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(why_, 0, Qt::AlignVCenter);
  // This label and the two buttons below share the trailing place: setContent shows exactly one of
  // them, and a box layout gives hidden widgets no room.
  row->addWidget(doneLabel_, 0, Qt::AlignVCenter);
  row->addWidget(primary_, 0, Qt::AlignVCenter);
  // Left disabled and unconnected, as it only names an action that is not open yet.
  plain_->setEnabled(false);
  row->addWidget(plain_, 0, Qt::AlignVCenter);
  connect(why_, &QPushButton::clicked, this, &VelmStepRow::toggleWhy);
  // Reads step_ at the click, so a row that was given another step sends the present id.
  connect(primary_, &QPushButton::clicked, this, [this] { emit activated(step_.id); });
  // Comes last because it writes to the widgets set up above.
  setContent(index, step, isCurrent);
}

void VelmStepRow::setContent(int index, const VelmStep& step, bool isCurrent) {
  index_ = index;
  step_ = step;
  isCurrent_ = isCurrent;
  // badge_ is declared as a plain QWidget because StepBadge is local to this source; the cast
  // holds since the constructor creates it as one.
  static_cast<StepBadge*>(badge_)->setState(index, step.done, isCurrent);
  QString title = step.title;
  if (step.optional && !step.done) title += QStringLiteral(" · ") + text("optional", "tuỳ chọn");
  title_->setText(title);
  title_->setFont(velmFont(VelmTextStyle::body, isCurrent ? QFont::DemiBold : QFont::Normal));
  why_->setVisible(step.why.has_value());
  // toggleWhy fills in the text only when it creates the popover, so a kept one, even hidden, must
  // be renewed here.
  if (popoverText_) popoverText_->setText(step.why.value_or(QString()));
  // The link disappears with the reason, so an open popover goes too; its Hide event then clears
  // showWhy_.
  if (!step.why && popover_) popover_->hide();
  doneLabel_->setVisible(step.done);
  primary_->setText(step.actionTitle);
  primary_->updateGeometry();
  // More than one row can show this button: VelmSteps passes its actionable result as isCurrent,
  // which also holds for open optional steps.
  primary_->setVisible(!step.done && isCurrent);
  plain_->setText(step.actionTitle);
  plain_->setVisible(!step.done && !isCurrent);
  // Must follow the storing of isCurrent_ and step_, from which the title's colour is chosen.
  refreshLook();
  velmNotifyAccessibleChange(this, QAccessible::NameChanged);
}

// Built from step_.title, not from the visible label, so the "optional" suffix is left out.
QString VelmStepRow::accessibleLabel() const {
  QString label = QString::fromStdString(ostraL("Step %@: %@", "Bước %1$@: %2$@",
                                                std::to_string(index_), step_.title.toStdString()));
  if (step_.done) label += QStringLiteral(" — ") + text("done", "đã xong");
  return label;
}

// Title, badge and done label are omitted because the row's own label covers them.
QList<QWidget*> VelmStepRow::accessibleChildren() const { return {why_, primary_, plain_}; }

void VelmStepRow::toggleWhy() {
  if (showWhy_ && popover_) {
    // showWhy_ is not touched here; eventFilter clears it, as for any other way of closing.
    popover_->hide();
    return;
  }
  if (!popover_) {
    popover_ = new WhyPopover(this);
    popover_->setFixedWidth(kPopoverWidth);
    auto* layout = new QVBoxLayout(popover_);
    layout->setContentsMargins(14, 14, 14, 14);
    popoverText_ = new VelmLabel(step_.why.value_or(QString()), velmFont(VelmTextStyle::callout), popover_);
    popoverText_->setWordWrap(true);
    layout->addWidget(popoverText_);
    // Without the filter showWhy_ would stay true after an outside click, and the next click on
    // the link would hide instead of open.
    popover_->installEventFilter(this);
  }
  showWhy_ = true;
  popover_->show();
  // 300 wide, as tall as the whole text needs once laid out; hanging from the link's bottom
  // edge, where its pointer is anchored.
  popover_->layout()->activate();
  popover_->resize(kPopoverWidth, popover_->heightForWidth(kPopoverWidth));
  // The middle of the link's bottom edge, in global coordinates because a top-level window is
  // moved in those.
  const QPoint anchor = why_->mapToGlobal(QPoint(why_->width() / 2, why_->height()));
  // An anchor at x 500 puts the 300-wide popover's left edge at 350.
  popover_->move(anchor.x() - popover_->width() / 2, anchor.y());
}

void VelmStepRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QWidget::changeEvent(event);
}

bool VelmStepRow::eventFilter(QObject* watched, QEvent* event) {
  // Closing the popover any way (outside click, Escape) ends showWhy.
  if (watched == popover_ && event->type() == QEvent::Hide) showWhy_ = false;
  return QWidget::eventFilter(watched, event);
}

void VelmStepRow::refreshLook() {
  const VelmResolved r = velmResolve(this);
  const VelmSemanticColors c = r.semantic();
  // Only a step that is neither open nor finished is dimmed.
  title_->setColor(isCurrent_ || step_.done ? c.primary : c.secondary);
  doneLabel_->setColor(r.tint());
  // Copied and changed in one role, so the rest of the link's palette stays. Setting it on the
  // child does not send the row another PaletteChange.
  QPalette link = why_->palette();
  link.setColor(QPalette::ButtonText, r.tint());
  why_->setPalette(link);
  if (popoverText_) popoverText_->setColor(c.primary);
}

void VelmStepRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  velmPaintSurface(painter, QRectF(rect()), 12, velmResolve(this));
}

}  // namespace ostra
