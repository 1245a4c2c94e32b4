/*
 * Stacks an optional icon, a title and an optional subtitle in one centred column and colours the
 * texts for the widget's appearance. The constructor builds the children once; refreshLook then
 * sets the colours, at the end of construction and again at each palette change. Assistive
 * technology is given the title and the subtitle as children, not the icon.
 */
#include "OstraUI/VelmHero.h"

#include <QEvent>
#include <QVBoxLayout>

#include "OstraUI/VelmIcons.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"

namespace ostra {

namespace {

// A title label that assistive technology reads as a heading.
class HeadingLabel : public VelmLabel, public VelmAccessibleElement {
 public:
  HeadingLabel(const QString& text, QWidget* parent)
      : VelmLabel(text, velmFont(VelmTextStyle::title2, QFont::DemiBold), parent) {
    // Done in this constructor's body because the heading overrides below don't apply yet while
    // the VelmLabel base is being built.
    velmRefreshAccessibleInterface(this);
  }
  QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
  QString accessibleLabel() const override { return text(); }
};

}  // namespace

VelmHero::VelmHero(const QString& title, std::optional<QString> subtitle, const VelmHeroIcon& icon,
                   QWidget* parent)
    : QWidget(parent), title_(new HeadingLabel(title, this)) {
  velmInstallAccessibility();
  setMaximumWidth(kMaximumWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpacing);
  // The application's icon wins when both are given; with neither, icon_ stays null and the title
  // is the first row.
  if (icon.appIcon) icon_ = new VelmAppIcon(icon.size, this);
  else if (icon.systemImage) icon_ = new VelmBadgeIcon(*icon.systemImage, icon.size, this);
  if (icon_) layout->addWidget(icon_, 0, Qt::AlignHCenter);
  title_->setAlignment(Qt::AlignHCenter);
  title_->setWordWrap(true);
  layout->addWidget(title_);
  if (subtitle) {
    subtitle_ = new VelmLabel(*subtitle, velmFont(VelmTextStyle::body), this);
    subtitle_->setAlignment(Qt::AlignHCenter);
    subtitle_->setWordWrap(true);
    layout->addWidget(subtitle_);
  }
  refreshLook();
}

QList<QWidget*> VelmHero::accessibleChildren() const {
  QList<QWidget*> children{title_};
  if (subtitle_) children.append(subtitle_);
  return children;
}

void VelmHero::changeEvent(QEvent* event) {
  // refreshLook changes the palettes of the labels, not of this widget, so it doesn't set off this
  // event here again.
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QWidget::changeEvent(event);
}

void VelmHero::refreshLook() {
  const VelmSemanticColors c = velmResolve(this).semantic();
  title_->setColor(c.primary);
  if (subtitle_) subtitle_->setColor(c.secondary);
}

}  // namespace ostra
