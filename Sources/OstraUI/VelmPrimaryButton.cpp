/*
 * Stacks the primary push button over a wrapped label and drives both from one optional reason.
 * setDisabledReason turns that reason into the button's enabled state and the label's text, width
 * and visibility. The inner button's click is passed on as this widget's own signal, and the label
 * is coloured afresh when the palette changes.
 */
#include "OstraUI/VelmPrimaryButton.h"

#include <algorithm>

#include <QEvent>
#include <QVBoxLayout>

#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

VelmPrimaryButton::VelmPrimaryButton(const QString& title, VelmPrimaryButtonOptions options,
                                     QWidget* parent)
    : QWidget(parent),
      button_(new VelmPrimaryPushButton(title, this)),
      reasonLabel_(new VelmLabel(QString(), velmFont(VelmTextStyle::callout), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpacing);
  button_->setSymbol(std::move(options.systemImage));
  button_->setFullWidth(options.fullWidth);
  // An empty alignment lets the button fill the cell; AlignHCenter holds it to its own width.
  layout->addWidget(button_, 0, options.fullWidth ? Qt::Alignment() : Qt::AlignHCenter);
  reasonLabel_->setAlignment(Qt::AlignHCenter);
  reasonLabel_->setWordWrap(true);
  layout->addWidget(reasonLabel_);
  connect(button_, &QPushButton::clicked, this, &VelmPrimaryButton::clicked);
  // Needed for an absent reason too, as it hides the empty label.
  setDisabledReason(std::move(options.disabledReason));
  refreshLook();
}

void VelmPrimaryButton::setDisabledReason(std::optional<QString> reason) {
  reason_ = std::move(reason);
  button_->setDisabled(reason_.has_value());
  // Comes before the width, which is measured from the label's text: an advance of 200 gives a
  // minimum of 202, one of 900 is held to 480 and wraps.
  reasonLabel_->setText(reason_.value_or(QString()));
  // A reason that fits a line keeps to one: wrapped at the button's narrow width, a short text
  // would leave its last word alone below.
  reasonLabel_->setMinimumWidth(std::min(
      reasonLabel_->fontMetrics().horizontalAdvance(reasonLabel_->text()) + 2, kReasonLineWidth));
  reasonLabel_->setVisible(reason_.has_value());
}

void VelmPrimaryButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QWidget::changeEvent(event);
}

void VelmPrimaryButton::refreshLook() { reasonLabel_->setColor(velmResolve(this).semantic().secondary); }

}  // namespace ostra
