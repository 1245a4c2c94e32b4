#pragma once
// Tab and Shift+Tab across a window in reading order, round and round: the window's order of
// controls follows when widgets were made, and screens, rows and bars are made at any time. The
// stops are the controls that take Tab, by rows from the top, each row from the left; a group
// list is one stop that keeps its own order inside (it makes its rows as they are reached).
// Scrolling areas are no stop: a screen reader reads one as nothing. Of a set of exclusive
// choices (the filter's segments) only the chosen one is a stop; the arrows choose among them.
// Main thread.

#include <vector>

#include <Qt>

class QWidget;

namespace zwil::FocusOrder {

// The stops of `window` in reading order.
std::vector<QWidget*> stops(QWidget* window);

// `widgets`, all inside `within`, in reading order: by rows from the top, each row from the
// left. A widget starts a new row unless its top and its middle lie within the row's first one.
void sortInReadingOrder(std::vector<QWidget*>& widgets, QWidget* within);

// Moves the keyboard from the control that has it to the next stop (or the one before),
// wrapping at the ends, and scrolls it into view. With the keyboard nowhere or on no stop (a
// control going away), Tab goes to the first stop and Shift+Tab to the last: the round starts
// at the top of the window. False when `window` has no stop to take it, or the keyboard is in
// another window: the caller then follows Qt's own order.
bool move(QWidget* window, bool next);

// Gives the keyboard to the stop `target`, or into it when it is a list (its first control, or
// its last when not `next`), and scrolls it into view; false when the list has no control.
bool enter(QWidget* target, bool next, Qt::FocusReason reason);

// Gives the keyboard to the first stop of `window`; false when it has none.
bool focusFirst(QWidget* window, Qt::FocusReason reason);

}  // namespace zwil::FocusOrder
