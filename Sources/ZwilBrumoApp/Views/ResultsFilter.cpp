#include "ZwilBrumoApp/Views/ResultsFilter.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

namespace zwil {

ResultsFilter::ResultsFilter(BrumoModel& model, QWidget* parent)
    : QWidget(parent), model_(model), group_(new QButtonGroup(this)) {
  setMaximumWidth(kMaximumWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const std::string titles[] = {ostra::ostraL("All", "Tất cả"), ostra::ostraL("Identical", "Giống hệt"),
                                ostra::ostraL("Similar photos", "Ảnh gần giống")};
  for (int value = 0; value < 3; ++value) {
    auto* button = new QPushButton(QString::fromStdString(titles[value]), this);
    button->setCheckable(true);
    button->setAutoDefault(false);
    group_->addButton(button, value);
    row->addWidget(button, 1);
  }
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idClicked, this, [this](int value) { model_.setFilter(value); });
  connect(&model_, &BrumoModel::filterChanged, this, &ResultsFilter::follow);
  follow();
}

QPushButton* ResultsFilter::segment(int value) const {
  return static_cast<QPushButton*>(group_->button(value));
}

void ResultsFilter::follow() {
  if (QAbstractButton* button = group_->button(model_.filter())) button->setChecked(true);
  // The chosen segment also in bold: a sunken button alone is faint in the dark appearance.
  for (QAbstractButton* button : group_->buttons()) {
    QFont font = button->font();
    font.setBold(button->isChecked());
    button->setFont(font);
  }
}

}  // namespace zwil
