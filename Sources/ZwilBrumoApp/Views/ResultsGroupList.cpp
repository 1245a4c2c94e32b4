/*
 * Shows a long result through a flat list of items, one for each group's head and one for each of
 * its files, with widgets made just for the items near the visible part. Model signals lead to
 * refill, which turns the filtered rows into items_; measure gives the items their tops and
 * heights for the current width; place makes, moves and drops widgets for the scroll position. A
 * widget is known by its group and file number, and place relies on headAt_, which measure fills,
 * to turn that pair into an item index. A header and a footer given from outside scroll along with
 * the items.
 */
#include "ZwilBrumoApp/Views/ResultsGroupList.h"

#include <algorithm>
#include <unordered_set>

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>

#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmResolved.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/KeepReason.h"

namespace zwil {

namespace {

// Widgets are made this far beyond the visible part, so a small scroll finds them ready.
constexpr int kOverscan = 240;
// Between the header, the groups and the footer.
constexpr int kSectionGap = 12;

}  // namespace

ResultsGroupList::ResultsGroupList(ScanSession& scan, ThumbnailLoader* loader, QWidget* parent)
    : QAbstractScrollArea(parent), scan_(scan), shown_(scan.shownResults()), loader_(loader) {
  setMinimumHeight(kMinimumHeight);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::StyledPanel);
  verticalScrollBar()->setSingleStep(FileLine::kHeight / 2);
  connect(&shown_, &QAbstractItemModel::modelReset, this, &ResultsGroupList::rebuild);
  // The results tree is only ever reset, and the filter over it announces a new layout: groups
  // are never inserted or removed one by one.
  connect(&shown_, &QAbstractItemModel::layoutChanged, this, &ResultsGroupList::refill);
  connect(&shown_, &QAbstractItemModel::dataChanged, this, &ResultsGroupList::ticksChanged);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { lastFocus_ = now; });
  rebuild();
}

// The old header is shown again if the list itself had hidden it, so it does not leave with a
// state its owner never asked for. The explicit show on the new one is needed because setParent
// hides a widget. Null takes the header away, and its height then counts as 0.
void ResultsGroupList::setHeader(QWidget* header) {
  if (header_) unwatch(header_);
  if (header_ && parked_.erase(header_)) header_->show();
  header_ = header;
  if (header_) {
    header_->setParent(viewport());
    header_->installEventFilter(this);
    watchControls(header_);
    header_->show();
  }
  remeasure();
}

void ResultsGroupList::setFooter(QWidget* footer) {
  if (footer_) unwatch(footer_);
  if (footer_ && parked_.erase(footer_)) footer_->show();
  footer_ = footer;
  if (footer_) {
    footer_->setParent(viewport());
    footer_->installEventFilter(this);
    watchControls(footer_);
    footer_->show();
  }
  remeasure();
}

// Tells a holder hidden by its owner from one the list hid because it scrolled out of view. The
// second kind still takes its room; otherwise the content would shrink and jump as soon as the
// header left the view.
bool ResultsGroupList::present(const QWidget* holder) const {
  return holder && (!holder->isHidden() || parked_.contains(holder));
}

int ResultsGroupList::heightAt(QWidget* widget, int width) const {
  if (!present(widget)) return 0;
  // Pending layout changes are applied first, so the height asked for next counts them.
  if (QLayout* layout = widget->layout()) layout->activate();
  const int height =
      widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
  return std::max(height, widget->minimumHeight());
}

// Example: a last item with top 500 and height 40 ends at 540; a footer then starts at 552, one
// section gap below. Without a footer the result is 540, the end of the content.
int ResultsGroupList::footerTop() const {
  const int groupsEnd = items_.empty() ? (headerHeight_ ? kInset + headerHeight_ + kSectionGap : 0)
                                       : items_.back().top + items_.back().height;
  return groupsEnd + (groupsEnd > 0 && footerHeight_ > 0 ? kSectionGap : 0);
}

std::vector<const DupGroup*> ResultsGroupList::groups() const { return groups_; }

template <class T>
std::vector<T*> ResultsGroupList::live() const {
  // live_ is keyed by group address, which says nothing of the place on screen, so the widgets are
  // sorted by item index. With a group's head at index 5, its head (file -1) gives 5 and its file
  // 2 gives 8. The indexes are unique, so the pointers never decide the order.
  std::vector<std::pair<size_t, T*>> found;
  for (const auto& [key, widget] : live_)
    if (auto* typed = qobject_cast<T*>(widget))
      found.emplace_back(headAt_.at(key.first) + static_cast<size_t>(key.second + 1), typed);
  std::sort(found.begin(), found.end());
  std::vector<T*> widgets;
  for (const auto& entry : found) widgets.push_back(entry.second);
  return widgets;
}

std::vector<GroupRow*> ResultsGroupList::rows() const { return live<GroupRow>(); }

std::vector<FileLine*> ResultsGroupList::lines() const { return live<FileLine>(); }

void ResultsGroupList::drop(QWidget* widget) {
  // The keyboard stays in the list when the row that had it goes.
  if (widget->isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
  // Hidden at once, because deleteLater frees the widget only when control is back in the event
  // loop; until then it may still finish an event of its own.
  widget->hide();
  widget->deleteLater();
}

void ResultsGroupList::dropWidgets() {
  for (auto& [key, widget] : live_) drop(widget);
  live_.clear();
}

void ResultsGroupList::rebuild() {
  // A new result: its groups may sit where freed ones were, so no widget is kept.
  dropWidgets();
  refill();
}

// Widgets of groups that are still shown are kept, as their key does not depend on the position in
// the list. The others have to go before the new layout: measure builds headAt_ from the current
// items alone, and at() throws for a group that is not among them.
void ResultsGroupList::refill() {
  items_.clear();
  groups_.clear();
  const int count = shown_.rowCount();
  for (int row = 0; row < count; ++row) appendGroup(row);
  const std::unordered_set<const DupGroup*> shown(groups_.begin(), groups_.end());
  for (auto it = live_.begin(); it != live_.end();) {
    if (shown.contains(it->first.first)) {
      ++it;
      continue;
    }
    drop(it->second);
    it = live_.erase(it);
  }
  relayout();
}

// A group with two others gives four items: the head as file -1, then files 0, 1 and 2, hence the
// <= in the loop. Tops, and the head's height, stay 0 until measure sets them.
void ResultsGroupList::appendGroup(int row) {
  // The filter is applied in the filtered tree alone; its rows map to the result's groups.
  const DupGroup* group = scan_.results().group(shown_.mapToSource(shown_.index(row, 0)).row());
  if (!group) return;
  groups_.push_back(group);
  items_.push_back({group, -1, 0, 0});
  for (size_t file = 0; file <= group->others.size(); ++file)
    items_.push_back({group, static_cast<int>(file), 0, FileLine::kHeight});
}

void ResultsGroupList::ticksChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
  // An empty role list means that anything may have changed, so it counts as a change of ticks.
  if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)) return;
  const QModelIndex parent = topLeft.parent();
  if (parent.isValid()) {
    // File rows of one group.
    if (static_cast<size_t>(parent.row()) >= groups_.size()) return;
    for (int file = topLeft.row(); file <= bottomRight.row(); ++file)
      refreshLine(groups_[parent.row()], file);
    return;
  }
  // Group rows: the ticks of their files changed.
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
    if (static_cast<size_t>(row) >= groups_.size()) break;
    for (size_t file = 0; file <= groups_[row]->others.size(); ++file)
      refreshLine(groups_[row], static_cast<int>(file));
  }
}

void ResultsGroupList::refreshLine(const DupGroup* group, int file) {
  // A line that is not on screen reads the ticks when it is made.
  if (auto found = live_.find({group, file}); found != live_.end())
    if (auto* line = qobject_cast<FileLine*>(found->second)) line->refresh();
}

void ResultsGroupList::relayout() {
  // No real width is -1, so measure runs in full even at the same width, and it skips its keeping
  // of the anchor.
  measuredWidth_ = -1;
  verticalScrollBar()->setValue(0);
  measure();
  place();
  viewport()->update();
}

// For a header or footer that changed while the items stayed the same. The old scroll offset is
// asked for again and the bar limits it to the new range: 900 with a new maximum of 700 becomes
// 700.
void ResultsGroupList::remeasure() {
  const int scroll = verticalScrollBar()->value();
  measuredWidth_ = -1;
  measure();
  verticalScrollBar()->setValue(scroll);
  place();
  viewport()->update();
}

void ResultsGroupList::measure() {
  const int width = std::max(1, viewport()->width() - 2 * kInset);
  // Heights depend on the width alone as long as the content is the same; a caller that changed
  // the content sets measuredWidth_ to -1 first.
  if (width == measuredWidth_) return;
  for (auto& [text, reason] : reasons_) reason.height = GroupRow::heightFor(reason.text, width);
  // Keep the group at the top of the view in place across a change of width, once the view is
  // down among the groups.
  const bool laidOut = measuredWidth_ >= 0 && !items_.empty() &&
                       verticalScrollBar()->value() >= items_.front().top;
  const size_t anchor = laidOut ? firstItemAt(verticalScrollBar()->value()) : 0;
  measuredWidth_ = width;
  headerHeight_ = heightAt(header_, width);
  footerHeight_ = heightAt(footer_, width);
  int top = headerHeight_ > 0 ? kInset + headerHeight_ + kSectionGap : 0;
  headAt_.clear();
  for (size_t index = 0; index < items_.size(); ++index) {
    Item& item = items_[index];
    if (item.file < 0) {
      headAt_[item.group] = index;
      // Groups with the same reason share one entry, so each distinct text is localized and
      // measured once, not once per group.
      auto [found, added] = reasons_.try_emplace(item.group->reason);
      if (added) {
        found->second.text = QString::fromStdString(localizedReason(item.group->reason));
        found->second.height = GroupRow::heightFor(found->second.text, width);
      }
      item.height = found->second.height;
    }
    // Tops are running sums and so never decrease, which the binary search in firstItemAt needs.
    item.top = top;
    top += item.height;
  }
  contentHeight_ = footerTop() + footerHeight_ + (footerHeight_ > 0 ? kInset : 0);
  for (auto& [key, widget] : live_)
    widget->resize(width,
                   items_[headAt_.at(key.first) + static_cast<size_t>(key.second + 1)].height);
  QScrollBar* bar = verticalScrollBar();
  // Content of 2000 in a viewport of 600 scrolls from 0 to 1400; content that fits gives a range
  // of 0.
  bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  bar->setPageStep(viewport()->height());
  // items_ itself has not changed, so the index still means the same item: one that began at 800
  // and now begins at 860 moves the bar to 860. The range is set before this, or the bar could cut
  // the value off at the old maximum.
  if (laidOut) bar->setValue(items_[anchor].top);
}

// With tops 0, 30 and 70, y = 50 gives index 1 and y = 70 gives 2. An empty list gives 0 too,
// which is no valid index, so callers test for that first.
size_t ResultsGroupList::firstItemAt(int y) const {
  // The last item whose top is at or above y.
  auto after = std::upper_bound(items_.begin(), items_.end(), y,
                                [](int value, const Item& item) { return value < item.top; });
  return after == items_.begin() ? 0 : static_cast<size_t>(after - items_.begin() - 1);
}

QWidget* ResultsGroupList::make(const Item& item) {
  if (item.file < 0) return new GroupRow(scan_, *item.group, viewport());
  return new FileLine(scan_, ResultsModel::member(*item.group, item.file), *item.group, loader_,
                      viewport());
}

// At scroll 1000 with a viewport of 600, items reaching into 760 to 1840 have widgets. Those
// outside are dropped first, then missing ones are made and all in the range are moved; a widget
// that already exists is used again.
void ResultsGroupList::place() {
  const int scroll = verticalScrollBar()->value();
  const int from = scroll - kOverscan;
  const int to = scroll + viewport()->height() + kOverscan;
  size_t first = items_.empty() ? 0 : firstItemAt(std::max(0, from));
  size_t last = first;
  while (last < items_.size() && items_[last].top < to) ++last;
  QWidget* focus = QApplication::focusWidget();
  const int width = std::max(1, viewport()->width() - 2 * kInset);
  for (auto it = live_.begin(); it != live_.end();) {
    const size_t index = headAt_.at(it->first.first) + static_cast<size_t>(it->first.second + 1);
    if (index >= first && index < last) {
      ++it;
    } else if (it->second->isAncestorOf(focus)) {
      // Kept where it is while it has the keyboard, so Tab goes on from there.
      it->second->setGeometry(kInset, items_[index].top - scroll, width, items_[index].height);
      ++it;
    } else {
      drop(it->second);
      it = live_.erase(it);
    }
  }
  bool made = false;
  for (size_t index = first; index < last; ++index) {
    const Item& item = items_[index];
    auto [found, added] = live_.try_emplace(Key{item.group, item.file}, nullptr);
    if (added) {
      found->second = make(item);
      watchControls(found->second);
      made = true;
    }
    QWidget* widget = found->second;
    widget->setGeometry(kInset, item.top - scroll, width, item.height);
    showIfInView(widget, item.top - scroll, item.height, focus);
  }
  if (made) {
    // Assistive technologies read the viewport's children in their order: top to bottom.
    if (header_) header_->raise();
    // Each raise puts a widget last among the viewport's children, so raising them in reading
    // order leaves the children in that order.
    for (QWidget* widget : live<QWidget>()) widget->raise();
    if (footer_) footer_->raise();
  }
  if (present(header_)) {
    header_->setGeometry(kInset, kInset - scroll, width, headerHeight_);
    showIfInView(header_, kInset - scroll, headerHeight_, focus);
  }
  if (present(footer_)) {
    footer_->setGeometry(kInset, footerTop() - scroll, width, footerHeight_);
    showIfInView(footer_, footerTop() - scroll, footerHeight_, focus);
  }
}

void ResultsGroupList::showIfInView(QWidget* widget, int y, int height, const QWidget* focus) {
  // In viewport coordinates: at height 40, y = -40 ends exactly at the edge and is hidden, y = -39
  // is shown. A widget with the keyboard stays visible wherever it is, since hiding it would move
  // the focus away.
  const bool shown = (y < viewport()->height() && y + height > 0) || widget == focus ||
                     widget->isAncestorOf(focus);
  // Equal values mean the state has to change; when they differ, the widget is already as wanted.
  if (shown != widget->isHidden()) return;
  // The flag tells eventFilter that this show or hide is the list's own; without it, each header
  // or footer scrolling in or out would start a new measurement from within place.
  parking_ = true;
  widget->setVisible(shown);
  parking_ = false;
  if (widget != header_ && widget != footer_) return;
  if (shown) parked_.erase(widget);
  else parked_.insert(widget);
}

bool ResultsGroupList::eventFilter(QObject* watched, QEvent* event) {
  const bool holder = watched == header_ || watched == footer_;
  // A layout request means the holder's content may need another height. Showing or hiding counts
  // just when it comes from outside the list.
  if (holder && (event->type() == QEvent::LayoutRequest ||
                 (!parking_ && (event->type() == QEvent::ShowToParent ||
                                event->type() == QEvent::HideToParent))))
    remeasure();
  if (!holder && event->type() == QEvent::FocusIn)
    controlFocused(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
  return QAbstractScrollArea::eventFilter(watched, event);
}

void ResultsGroupList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  measure();
  QScrollBar* bar = verticalScrollBar();
  // With only the height changed, measure returns early, so range and page step are set here as
  // well.
  bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  bar->setPageStep(viewport()->height());
  place();
  // Whatever took the room (a message below the list), the control with the keyboard stays in
  // view.
  if (QWidget* focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus))
    if (const size_t stop = stopOf(focus); stop != kNowhere) bringIntoView(stop);
}

// The deltas are not needed: place works out positions from the bar's absolute value.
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
    // The first group gets no line above it: with heads at 0, 200 and 420, lines are drawn at 200
    // and 420.
    if (item.file < 0 && item.group != items_.front().group)
      painter.fillRect(QRect(kInset, item.top - scroll, viewport()->width() - 2 * kInset, 1), line);
  }
}

}  // namespace zwil
