#include "ZwilBrumoApp/Views/ResultsGroupList.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmResolved.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/KeepReason.h"

namespace zwil {

namespace {

// Widgets are made this far beyond the visible part, so a small scroll finds them ready.
constexpr int kOverscan = 240;

}  // namespace

ResultsGroupList::ResultsGroupList(BrumoModel& model, ThumbnailLoader* loader, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), loader_(loader) {
  setMinimumHeight(kMinimumHeight);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::StyledPanel);
  verticalScrollBar()->setSingleStep(FileLine::kHeight / 2);
  connect(&model_, &BrumoModel::resultChanged, this, &ResultsGroupList::rebuild);
  connect(&model_, &BrumoModel::filterChanged, this, &ResultsGroupList::rebuild);
  connect(&model_, &BrumoModel::removeChanged, this, &ResultsGroupList::refreshTicks);
  rebuild();
}

std::vector<const DupGroup*> ResultsGroupList::groups() const {
  std::vector<const DupGroup*> shown;
  for (const Item& item : items_)
    if (item.file < 0) shown.push_back(item.group);
  return shown;
}

template <class T>
std::vector<T*> ResultsGroupList::live() const {
  std::vector<std::pair<size_t, T*>> found;
  for (const auto& [index, widget] : live_)
    if (auto* typed = qobject_cast<T*>(widget)) found.emplace_back(index, typed);
  std::sort(found.begin(), found.end());
  std::vector<T*> widgets;
  for (const auto& entry : found) widgets.push_back(entry.second);
  return widgets;
}

std::vector<GroupRow*> ResultsGroupList::rows() const { return live<GroupRow>(); }

std::vector<FileLine*> ResultsGroupList::lines() const { return live<FileLine>(); }

void ResultsGroupList::dropWidgets() {
  // Later, not now: the press that changed the result may come from one of them.
  for (auto& [index, widget] : live_) {
    widget->hide();
    widget->deleteLater();
  }
  live_.clear();
}

void ResultsGroupList::rebuild() {
  dropWidgets();
  items_.clear();
  // The groups the filter shows, read from the filtered tree: the filter is applied there alone.
  const ResultsFilterModel& shown = model_.shownResults();
  const int count = shown.rowCount();
  for (int row = 0; row < count; ++row) {
    const DupGroup* group = model_.results().group(shown.mapToSource(shown.index(row, 0)).row());
    if (!group) continue;
    items_.push_back({group, -1, 0, 0});
    for (size_t file = 0; file <= group->others.size(); ++file)
      items_.push_back({group, static_cast<int>(file), 0, FileLine::kHeight});
  }
  measuredWidth_ = -1;
  verticalScrollBar()->setValue(0);
  measure();
  place();
  viewport()->update();
}

void ResultsGroupList::measure() {
  const int width = std::max(1, viewport()->width() - 2 * kInset);
  if (width == measuredWidth_) return;
  for (auto& [text, reason] : reasons_) reason.height = GroupRow::heightFor(reason.text, width);
  // Keep the group at the top of the view in place across a change of width.
  const bool laidOut = measuredWidth_ >= 0 && !items_.empty();
  const size_t anchor = laidOut ? firstItemAt(verticalScrollBar()->value()) : 0;
  measuredWidth_ = width;
  int top = 0;
  for (Item& item : items_) {
    if (item.file < 0) {
      auto [found, added] = reasons_.try_emplace(item.group->reason);
      if (added) {
        found->second.text = QString::fromStdString(localizedReason(item.group->reason));
        found->second.height = GroupRow::heightFor(found->second.text, width);
      }
      item.height = found->second.height;
    }
    item.top = top;
    top += item.height;
  }
  contentHeight_ = top;
  for (auto& [index, widget] : live_) widget->resize(width, items_[index].height);
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  bar->setPageStep(viewport()->height());
  if (laidOut) bar->setValue(items_[anchor].top);
}

size_t ResultsGroupList::firstItemAt(int y) const {
  // The last item whose top is at or above y.
  auto after = std::upper_bound(items_.begin(), items_.end(), y,
                                [](int value, const Item& item) { return value < item.top; });
  return after == items_.begin() ? 0 : static_cast<size_t>(after - items_.begin() - 1);
}

QWidget* ResultsGroupList::make(const Item& item) {
  if (item.file < 0) return new GroupRow(model_, *item.group, viewport());
  return new FileLine(model_, ResultsModel::member(*item.group, item.file), *item.group, loader_,
                      viewport());
}

void ResultsGroupList::place() {
  const int scroll = verticalScrollBar()->value();
  const int from = scroll - kOverscan;
  const int to = scroll + viewport()->height() + kOverscan;
  size_t first = items_.empty() ? 0 : firstItemAt(std::max(0, from));
  size_t last = first;
  while (last < items_.size() && items_[last].top < to) ++last;
  for (auto it = live_.begin(); it != live_.end();) {
    if (it->first < first || it->first >= last) {
      it->second->hide();
      it->second->deleteLater();
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
  const int width = std::max(1, viewport()->width() - 2 * kInset);
  for (size_t index = first; index < last; ++index) {
    const Item& item = items_[index];
    auto [found, added] = live_.try_emplace(index, nullptr);
    if (added) found->second = make(item);
    QWidget* widget = found->second;
    widget->setGeometry(kInset, item.top - scroll, width, item.height);
    if (added) widget->show();
  }
}

void ResultsGroupList::refreshTicks() {
  for (auto& [index, widget] : live_)
    if (auto* line = qobject_cast<FileLine*>(widget)) line->refresh();
}

void ResultsGroupList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  measure();
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  bar->setPageStep(viewport()->height());
  place();
}

void ResultsGroupList::scrollContentsBy(int, int) {
  place();
  viewport()->update();
}

void ResultsGroupList::paintEvent(QPaintEvent*) {
  // A hairline between groups.
  QPainter painter(viewport());
  const QColor line = ostra::velmWithOpacity(ostra::velmResolve(this).semantic().secondary, 0.35);
  const int scroll = verticalScrollBar()->value();
  const int height = viewport()->height();
  for (size_t index = items_.empty() ? 0 : firstItemAt(scroll); index < items_.size(); ++index) {
    const Item& item = items_[index];
    if (item.top - scroll > height) break;
    if (item.file < 0 && item.top > 0)
      painter.fillRect(QRect(kInset, item.top - scroll, viewport()->width() - 2 * kInset, 1), line);
  }
}

}  // namespace zwil
