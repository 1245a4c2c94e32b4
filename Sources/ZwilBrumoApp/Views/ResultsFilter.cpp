#include "ZwilBrumoApp/Views/ResultsFilter.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmStyle.h"
#include "ZwilBrumoApp/Model/ScanSession.h"

namespace zwil {

namespace {

constexpr double kSegmentRadius = 3;

// A segment drawn by the style (which shows the focus with the kit's ring), with an edge that
// stands out at 3:1 in every appearance: the style's own is a shade of the window.
class Segment : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ostra::VelmStyle::controlEdgeColor(this), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSegmentRadius,
                            kSegmentRadius);
  }
};

}  // namespace

ResultsFilter::ResultsFilter(ScanSession& scan, QWidget* parent)
    : QWidget(parent), scan_(scan), group_(new QButtonGroup(this)) {
  setMaximumWidth(kMaximumWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const std::string titles[] = {ostra::ostraL("All", "Tất cả"), ostra::ostraL("Identical", "Giống hệt"),
                                ostra::ostraL("Similar photos", "Ảnh gần giống")};
  // A segment's id in the button group is its filter's value.
  for (const GroupFilter value : {GroupFilter::all, GroupFilter::identical, GroupFilter::similar}) {
    const int id = static_cast<int>(value);
    auto* button = new Segment(QString::fromStdString(titles[id]), this);
    button->setCheckable(true);
    // One choice of three: a screen reader meets radio buttons, whose toggle action chooses.
    button->setAutoExclusive(true);
    button->setAutoDefault(false);
    group_->addButton(button, id);
    row->addWidget(button, 1);
  }
  group_->setExclusive(true);
  // A segment chosen by the mouse, the keyboard or a screen reader's action alike.
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool chosen) {
    if (chosen && static_cast<GroupFilter>(id) != scan_.filter())
      scan_.setFilter(static_cast<GroupFilter>(id));
  });
  connect(&scan_, &ScanSession::filterChanged, this, &ResultsFilter::follow);
  follow();
}

QPushButton* ResultsFilter::segment(GroupFilter value) const {
  return static_cast<QPushButton*>(group_->button(static_cast<int>(value)));
}

void ResultsFilter::follow() {
  if (QAbstractButton* button = group_->button(static_cast<int>(scan_.filter())))
    button->setChecked(true);
  // The primary button's solid brand colour, on which its white titles read in both appearances.
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  const QColor fill = ostra::velmColor(resolved.palette().fillEnd);
  for (QAbstractButton* button : group_->buttons()) {
    const bool chosen = button->isChecked();
    QFont font = button->font();
    font.setBold(chosen);
    button->setFont(font);
    QPalette colours = palette();
    if (chosen) {
      colours.setColor(QPalette::Button, fill);
      colours.setColor(QPalette::ButtonText, Qt::white);
    }
    button->setPalette(colours);
  }
}

void ResultsFilter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new appearance brings new colours for the segments.
  if (event->type() == QEvent::PaletteChange) follow();
}

}  // namespace zwil
