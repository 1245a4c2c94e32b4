/*
 * Keeps a column of rows matched to a list of steps, reusing the row of an id that remains so its
 * state, such as an open popover, survives an update. setSteps stores the new list before touching
 * the rows, because actionable and current read it. A row's activation is passed on as
 * stepActivated.
 */
#include "OstraUI/VelmSteps.h"

#include <set>

#include <QVBoxLayout>

#include "OstraUI/VelmStepRow.h"

namespace ostra {

VelmSteps::VelmSteps(std::vector<VelmStep> steps, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpacing);
  // Needs the layout set above, which setSteps empties and refills.
  setSteps(std::move(steps));
}

// Absent when the list is empty or only optional steps are left undone.
std::optional<QString> VelmSteps::current() const {
  for (const VelmStep& step : steps_)
    if (!step.done && !step.optional) return step.id;
  return std::nullopt;
}

// Takes a position from 0, though rows show it from 1. With optional X, required A and optional B,
// all undone, X and A are open; B waits until A is done.
bool VelmSteps::actionable(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= steps_.size()) return false;
  const VelmStep& step = steps_[static_cast<std::size_t>(index)];
  if (step.done) return false;
  const std::optional<QString> due = current();
  if (due && *due == step.id) return true;
  if (!step.optional) return false;
  // An optional step is open as long as no required step before it is.
  for (int i = 0; i < index; ++i) {
    const VelmStep& before = steps_[static_cast<std::size_t>(i)];
    if (!before.done && !before.optional) return false;
  }
  return true;
}

VelmStepRow* VelmSteps::row(const QString& id) const {
  const auto it = rows_.find(id);
  return it == rows_.end() ? nullptr : it->second;
}

void VelmSteps::setSteps(std::vector<VelmStep> steps) {
  steps_ = std::move(steps);
  // Emptying the layout deletes its items, not the rows, which are added back in the new order.
  auto* box = static_cast<QVBoxLayout*>(layout());
  while (box->count() > 0) delete box->takeAt(0);

  std::map<QString, VelmStepRow*> kept;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const VelmStep& step = steps_[i];
    const int index = static_cast<int>(i);
    VelmStepRow* row = nullptr;
    if (const auto it = rows_.find(step.id); it != rows_.end()) {
      row = it->second;
      // Rows still in rows_ after the loop are the unused ones. From a, b to b, a, a: both rows
      // are kept, and the second a finds its id in kept and is skipped.
      rows_.erase(it);
      row->setContent(index + 1, step, actionable(index));
    } else if (!kept.contains(step.id)) {
      row = new VelmStepRow(index + 1, step, actionable(index), this);
      connect(row, &VelmStepRow::activated, this, &VelmSteps::stepActivated);
    }
    if (!row) continue;  // a repeated id shows once
    kept.emplace(step.id, row);
    box->addWidget(row);
  }
  for (auto& [id, row] : rows_) delete row;
  rows_ = std::move(kept);
}

}  // namespace ostra
