/*
 * Lays out a group's head as a fixed-height line (title, optional cloud mark, two buttons) over a
 * wrapped reason. The height is worked out twice: by the layouts the constructor fills, and by
 * heightFor without building a row, so margins, spacing and fonts must change in both together.
 * Clicks go straight to the ScanSession, and the row keeps no selection of its own. Colours are
 * set apart from the build, in refreshLook, which runs again when the palette changes.
 */
#include "ZwilBrumoApp/Views/GroupRow.h"

#include <climits>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbolView.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Views/KeepReason.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

QFont reasonFont() { return ostra::velmFont(ostra::VelmTextStyle::callout); }

QPushButton* smallButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
  return button;
}

}  // namespace

QString GroupRow::title(const DupGroup& group, int64_t number) {
  const std::string kind = group.kind == DupGroup::Kind::exact
                               ? ostra::ostraL("Identical", "Giống hệt")
                               : ostra::ostraL("Similar photos", "Ảnh gần giống");
  return QStringLiteral("#%1 \u00B7 ").arg(number) + qs(kind);
}

QString GroupRow::accessibleGroup(const DupGroup& group, int64_t number) {
  // The keeper is counted on top of the others: two others are announced as 3 copies.
  return qs(ostra::ostraL("#%@, %@, %@ copies", "#%1$@, %2$@, %3$@ bản", number,
                          qsShownName(group.keeper.path).toStdString(),
                          static_cast<int64_t>(group.others.size() + 1)));
}

int GroupRow::headerHeight() {
  // Measured once and kept for the rest of the run, from a throwaway button and the bold title
  // font, whichever is taller. It creates a widget, so the first call needs a running
  // QApplication.
  static const int height = [] {
    QPushButton probe(QStringLiteral("Keep all"));
    probe.setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
    return std::max(probe.sizeHint().height(),
                    QFontMetrics(ostra::velmFont(ostra::VelmTextStyle::body, QFont::Bold)).height());
  }();
  return height;
}

int GroupRow::heightFor(const QString& reason, int width) {
  // Wraps the reason in a box of the given width and practically unlimited height; a width of zero
  // or less counts as 1, so the box stays valid.
  const int reasonHeight =
      QFontMetrics(reasonFont())
          .boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 2), Qt::TextWordWrap, reason)
          .height();
  // Top margin, header, gap, reason, bottom margin, as in the constructor: a 26 header and a 34
  // reason give 3 + 26 + 4 + 34 + 4 = 71.
  return kPadding + headerHeight() + kSpacing + reasonHeight + kSpacing;
}

GroupRow::GroupRow(ScanSession& scan, const DupGroup& group, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kPadding, 0, kSpacing);
  column->setSpacing(kSpacing);

  auto* header = new QWidget(this);
  // Pinned to the height heightFor counts, whatever the contents would ask for.
  header->setFixedHeight(headerHeight());
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(0, 0, 0, 0);
  const int64_t number = scan.shownNumber(group);
  title_ = new ostra::VelmLabel(title(group, number),
                                ostra::velmFont(ostra::VelmTextStyle::body, QFont::Bold), header);
  line->addWidget(title_);
  // Without a provider both cloud_ and cloudText_ stay null, which refreshLook and callers of
  // cloudLabel must allow for.
  if (const std::optional<std::string> provider = group.cloudWarning()) {
    cloud_ = new QWidget(header);
    auto* cloudRow = new QHBoxLayout(cloud_);
    cloudRow->setContentsMargins(0, 0, 0, 0);
    cloudRow->setSpacing(3);
    const QFont font = ostra::velmFont(ostra::VelmTextStyle::callout);
    cloudRow->addWidget(new ostra::VelmSymbolView("icloud", font.pixelSize(), font.pixelSize() + 2, cloud_));
    cloudText_ = new ostra::VelmLabel(qs(*provider), font, cloud_);
    cloudRow->addWidget(cloudText_);
    cloud_->setToolTip(qs(ostra::ostraL("Removing here also removes it from %@ on your other devices.",
                                        "Xoá ở đây cũng xoá khỏi %1$@ trên các máy khác.", *provider)));
    line->addWidget(cloud_);
  }
  // Takes the spare width, keeping the buttons at the right edge.
  line->addStretch(1);
  selectExtras_ = smallButton(qs(ostra::ostraL("Select extras", "Chọn bản thừa")), header);
  keepAll_ = smallButton(qs(ostra::ostraL("Keep all", "Giữ tất cả")), header);
  // The row is rebuilt with every new result, so the group it points at stays put while it lives.
  connect(selectExtras_, &QPushButton::clicked, this, [&scan, &group] { scan.selectAll(group); });
  connect(keepAll_, &QPushButton::clicked, this, [&scan, &group] { scan.selectNone(group); });
  line->addWidget(selectExtras_);
  line->addWidget(keepAll_);
  // Every group has these two: each says which group it acts on.
  const QString which = accessibleGroup(group, number);
  selectExtras_->setAccessibleDescription(which);
  keepAll_->setAccessibleDescription(which);
  column->addWidget(header);

  reason_ = new ostra::VelmLabel(qs(localizedReason(group.reason)), reasonFont(), this);
  reason_->setWordWrap(true);
  reason_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The stretch gives any spare height to the reason, whose text stays at the top under the
  // header.
  column->addWidget(reason_, 1);
  // Comes last because it uses the reason label and, if made, the cloud mark.
  refreshLook();
}

void GroupRow::refreshLook() {
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  reason_->setColor(resolved.semantic().secondary);
  if (cloud_) {
    const QColor orange = resolved.status(ostra::VelmStatusKind::warning);
    cloudText_->setColor(orange);
    // The symbol has no field of its own, so it is looked up among the mark's children to match
    // the text's colour.
    for (auto* symbol : cloud_->findChildren<ostra::VelmSymbolView*>()) symbol->setColor(orange);
  }
}

void GroupRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The labels were given explicit colours, so a new palette reaches them only by resolving again.
  if (event->type() == QEvent::PaletteChange) refreshLook();
}

}  // namespace zwil
