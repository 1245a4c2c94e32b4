#include "ZwilBrumoApp/Views/FocusOrder.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "ZwilBrumoApp/Views/ResultsGroupList.h"

namespace zwil::FocusOrder {

namespace {

// One of a set of exclusive choices that is not the one chosen: Tab stops at the chosen one and
// the arrows move between them, as Qt and screen readers treat radio buttons.
bool otherChoice(const QWidget* widget) {
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (!button || !button->autoExclusive() || !button->isCheckable() || button->isChecked())
    return false;
  for (const QAbstractButton* sibling :
       widget->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    if (sibling->autoExclusive() && sibling->isChecked()) return true;
  return false;
}

bool takesTab(const QWidget* widget, const QWidget* window) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
         widget->isVisibleTo(window) && !qobject_cast<const QAbstractScrollArea*>(widget) &&
         !qobject_cast<const QScrollBar*>(widget) && !otherChoice(widget);
}

// The list holding `widget`, if any.
ResultsGroupList* listOf(QWidget* widget) {
  for (QWidget* at = widget; at; at = at->parentWidget())
    if (auto* list = qobject_cast<ResultsGroupList*>(at)) return list;
  return nullptr;
}

// Where `widget` stands in `within` with every scrolling page at its start: a page scrolled down
// does not put the controls above its view before those above the page.
QPoint placeIn(const QWidget* widget, const QWidget* within) {
  QPoint at;
  for (const QWidget* w = widget; w && w != within; w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    const auto* area = parent ? qobject_cast<const QScrollArea*>(parent->parentWidget()) : nullptr;
    if (area && parent == area->viewport() && w == area->widget()) continue;
    at += w->pos();
  }
  return at;
}

}  // namespace

void sortInReadingOrder(std::vector<QWidget*>& widgets, QWidget* within) {
  std::vector<std::pair<QRect, QWidget*>> found;
  found.reserve(widgets.size());
  for (QWidget* widget : widgets)
    found.emplace_back(QRect(placeIn(widget, within), widget->size()), widget);
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
  // Rows: widgets overlapping the first one's height read left to right.
  widgets.clear();
  for (size_t start = 0; start < found.size();) {
    size_t end = start + 1;
    const int bottom = found[start].first.bottom();
    while (end < found.size() && found[end].first.top() <= bottom &&
           found[end].first.center().y() <= bottom)
      ++end;
    std::stable_sort(found.begin() + static_cast<long>(start),
                     found.begin() + static_cast<long>(end),
                     [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
    for (size_t i = start; i < end; ++i) widgets.push_back(found[i].second);
    start = end;
  }
}

std::vector<QWidget*> stops(QWidget* window) {
  std::vector<QWidget*> order;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window) continue;
    auto* list = qobject_cast<ResultsGroupList*>(widget);
    const bool stop =
        list ? list->isVisibleTo(window) && list->isEnabled() : takesTab(widget, window);
    // A list's controls are its own business.
    if (!stop || (!list && listOf(widget))) continue;
    order.push_back(widget);
  }
  sortInReadingOrder(order, window);
  return order;
}

bool enter(QWidget* target, bool next, Qt::FocusReason reason) {
  if (auto* list = qobject_cast<ResultsGroupList*>(target)) return list->enter(next);
  target->setFocus(reason);
  for (QWidget* up = target->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(target);
  return true;
}

bool move(QWidget* window, bool next) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() != window) return false;
  const std::vector<QWidget*> order = stops(window);
  if (order.empty()) return false;
  const auto at = std::find_if(order.begin(), order.end(), [focus](QWidget* stop) {
    return stop == focus || (qobject_cast<ResultsGroupList*>(stop) && stop->isAncestorOf(focus));
  });
  const auto size = static_cast<long>(order.size());
  // From nowhere the round starts at its first stop (Tab) or its last (Shift+Tab).
  const long from = at == order.end() ? (next ? -1 : size) : at - order.begin();
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  for (long step = 1; step <= size; ++step)
    if (enter(order[static_cast<size_t>(((from + (next ? step : -step)) % size + size) % size)],
              next, reason))
      return true;
  return false;
}

bool focusFirst(QWidget* window, Qt::FocusReason reason) {
  for (QWidget* stop : stops(window))
    if (enter(stop, true, reason)) return true;
  return false;
}

}  // namespace zwil::FocusOrder
