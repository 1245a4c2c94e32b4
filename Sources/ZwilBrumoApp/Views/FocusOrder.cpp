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

}  // namespace

std::vector<QWidget*> stops(QWidget* window) {
  std::vector<std::pair<QRect, QWidget*>> found;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window) continue;
    auto* list = qobject_cast<ResultsGroupList*>(widget);
    const bool stop = list ? list->isVisibleTo(window) : takesTab(widget, window);
    // A list's controls are its own business.
    if (!stop || (!list && listOf(widget))) continue;
    found.emplace_back(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()), widget);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
  // Rows: widgets overlapping the first one's height read left to right.
  std::vector<QWidget*> order;
  for (size_t start = 0; start < found.size();) {
    size_t end = start + 1;
    const int bottom = found[start].first.bottom();
    while (end < found.size() && found[end].first.top() <= bottom &&
           found[end].first.center().y() <= bottom)
      ++end;
    std::stable_sort(found.begin() + static_cast<long>(start),
                     found.begin() + static_cast<long>(end),
                     [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
    for (size_t i = start; i < end; ++i) order.push_back(found[i].second);
    start = end;
  }
  return order;
}

bool move(QWidget* window, bool next) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window) return false;
  const std::vector<QWidget*> order = stops(window);
  const auto at = std::find_if(order.begin(), order.end(), [focus](QWidget* stop) {
    return stop == focus || (qobject_cast<ResultsGroupList*>(stop) && stop->isAncestorOf(focus));
  });
  if (at == order.end()) return false;
  const auto size = static_cast<long>(order.size());
  const long from = at - order.begin();
  for (long step = 1; step <= size; ++step) {
    QWidget* target =
        order[static_cast<size_t>(((from + (next ? step : -step)) % size + size) % size)];
    if (auto* list = qobject_cast<ResultsGroupList*>(target)) {
      if (list->enter(next)) return true;
      continue;
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* up = target->parentWidget(); up; up = up->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(target);
    return true;
  }
  return false;
}

}  // namespace zwil::FocusOrder
