#include "ZwilBrumoApp/Views/ResultsGroupList.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>

#include "ZwilBrumoApp/Views/FocusOrder.h"

// The keyboard in the group list: Tab and Shift+Tab from control to control across the header,
// the rows and the footer in reading order, rows made as they are reached.

namespace zwil {

namespace {

bool takesTab(const QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden();
}

}  // namespace

// The keyboard's stops: 0 the header, 1... the items, then the footer.
size_t ResultsGroupList::stopOf(const QWidget* widget) const {
  if (header_ && (header_ == widget || header_->isAncestorOf(widget))) return 0;
  if (footer_ && (footer_ == widget || footer_->isAncestorOf(widget))) return items_.size() + 1;
  for (const auto& [key, live] : live_)
    if (live == widget || live->isAncestorOf(widget))
      return headAt_.at(key.first) + static_cast<size_t>(key.second + 2);
  return kNowhere;
}

std::pair<int, int> ResultsGroupList::extentOf(size_t stop) const {
  if (stop == 0) return {0, headerHeight_ > 0 ? kInset + headerHeight_ : 0};
  if (stop > items_.size()) return {footerTop(), footerHeight_};
  return {items_[stop - 1].top, items_[stop - 1].height};
}

std::vector<QWidget*> ResultsGroupList::controlsAt(size_t stop) {
  QWidget* holder = stop == 0 ? header_ : stop > items_.size() ? footer_ : nullptr;
  if (stop > 0 && stop <= items_.size()) {
    const Item& item = items_[stop - 1];
    auto found = live_.find(Key{item.group, item.file});
    if (found == live_.end()) {
      bringIntoView(stop);
      found = live_.find(Key{item.group, item.file});
    }
    if (found != live_.end()) holder = found->second;
  }
  std::vector<QWidget*> controls;
  // A row is hidden only while out of view; the header and the footer may be hidden for good.
  const bool row = stop > 0 && stop <= items_.size();
  if (!holder || (!row && !present(holder))) return controls;
  for (QWidget* control : holder->findChildren<QWidget*>())
    if (takesTab(control) && control->isVisibleTo(holder)) controls.push_back(control);
  // As they stand, not as they were made: a footer's notes are made anew with each result, below
  // them the photo card made once.
  FocusOrder::sortInReadingOrder(controls, holder);
  return controls;
}

void ResultsGroupList::bringIntoView(size_t stop) {
  const auto [top, height] = extentOf(stop);
  QScrollBar* bar = verticalScrollBar();
  const int view = viewport()->height();
  int value = bar->value();
  if (top + height > value + view) value = top + height - view;
  if (top < value) value = top;
  if (value != bar->value()) bar->setValue(value);
  else place();
}

void ResultsGroupList::focusOn(QWidget* control, bool next) {
  // In view first: what is out of view is hidden and takes no keyboard.
  if (const size_t stop = stopOf(control); stop != kNowhere) bringIntoView(stop);
  moving_ = true;
  control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  moving_ = false;
}

bool ResultsGroupList::enterInView(bool first) {
  // The stops in view, top to bottom.
  const int scroll = verticalScrollBar()->value();
  const int bottom = scroll + viewport()->height();
  std::vector<size_t> shown;
  if (headerHeight_ > 0 && kInset + headerHeight_ > scroll) shown.push_back(0);
  if (!items_.empty())
    for (size_t index = firstItemAt(scroll); index < items_.size() && items_[index].top < bottom;
         ++index)
      shown.push_back(index + 1);
  if (footerHeight_ > 0 && footerTop() < bottom) shown.push_back(items_.size() + 1);
  if (!first) std::reverse(shown.begin(), shown.end());
  // One shown whole first, else one shown in part.
  for (const bool whole : {true, false}) {
    for (const size_t stop : shown) {
      const auto [top, height] = extentOf(stop);
      if (whole && (top < scroll || top + height > bottom)) continue;
      const std::vector<QWidget*> controls = controlsAt(stop);
      if (controls.empty()) continue;
      focusOn(first ? controls.front() : controls.back(), first);
      return true;
    }
  }
  return false;
}

bool ResultsGroupList::enter(bool first) {
  const size_t last = items_.size() + 1;
  for (size_t i = 0; i <= last; ++i) {
    const size_t stop = first ? i : last - i;
    const std::vector<QWidget*> controls = controlsAt(stop);
    if (controls.empty()) continue;
    bringIntoView(stop);
    focusOn(first ? controls.front() : controls.back(), first);
    return true;
  }
  return false;
}

bool ResultsGroupList::focusNextPrevChild(bool next) {
  QWidget* focus = QApplication::focusWidget();
  // The row that had the keyboard went: on from the rows in view.
  if (focus == this && enterInView(next)) return true;
  if (focus == this) return QAbstractScrollArea::focusNextPrevChild(next);
  const size_t from = focus ? stopOf(focus) : kNowhere;
  if (from == kNowhere) return QAbstractScrollArea::focusNextPrevChild(next);
  // From control to control in reading order, stop after stop.
  std::vector<QWidget*> controls = controlsAt(from);
  auto at = std::find(controls.begin(), controls.end(), focus);
  QWidget* target = nullptr;
  if (at != controls.end() && next && at + 1 != controls.end()) target = *(at + 1);
  if (at != controls.end() && !next && at != controls.begin()) target = *(at - 1);
  for (size_t stop = from; !target;) {
    if (next ? stop > items_.size() : stop == 0) break;
    stop = next ? stop + 1 : stop - 1;
    controls = controlsAt(stop);
    if (!controls.empty()) target = next ? controls.front() : controls.back();
  }
  // Past the header or the footer: the window's order goes on, through the list's parents.
  if (!target) return QAbstractScrollArea::focusNextPrevChild(next);
  focusOn(target, next);
  return true;
}

void ResultsGroupList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (moving_) return;
  // Reached by Tab itself, the list passes the keyboard to its first control, or by Shift+Tab to
  // its last.
  const auto reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
  enter(reason == Qt::TabFocusReason);
}

void ResultsGroupList::watchControls(QWidget* holder) {
  // Seen when the keyboard comes into the list by the window's own order of controls.
  for (QWidget* control : holder->findChildren<QWidget*>())
    if (control->focusPolicy() & Qt::TabFocus) control->installEventFilter(this);
}

void ResultsGroupList::unwatch(QWidget* holder) {
  holder->removeEventFilter(this);
  for (QWidget* control : holder->findChildren<QWidget*>()) control->removeEventFilter(this);
}

void ResultsGroupList::controlFocused(QWidget* control, Qt::FocusReason reason) {
  const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
  const QWidget* before = lastFocus_;
  if (!moving_ && tab && (!before || (before != this && stopOf(before) == kNowhere))) {
    // A control reached from outside the list by the window's order of controls, which
    // follows when widgets were made: the list comes in at its start or its end instead.
    enter(reason == Qt::TabFocusReason);
  } else if (tab || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason) {
    // The row that takes the keyboard comes into view; not on a click, which would move the
    // row under the pointer, nor when the window comes back.
    if (const size_t stop = stopOf(control); stop != kNowhere) bringIntoView(stop);
  }
}

}  // namespace zwil
