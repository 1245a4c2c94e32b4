#pragma once
// Tab and Shift+Tab across a window in reading order, round and round: the window's order of
// controls follows when widgets were made, and screens, rows and bars are made at any time. The
// stops are the controls that take Tab, by rows from the top, each row from the left; a group
// list is one stop that keeps its own order inside (it makes its rows as they are reached).
// Scrolling areas are no stop: a screen reader reads one as nothing. Of a set of exclusive
// choices (the filter's segments) only the chosen one is a stop; the arrows choose among them.
// Main thread.

#include <vector>

class QWidget;

namespace zwil::FocusOrder {

// The stops of `window` in reading order.
std::vector<QWidget*> stops(QWidget* window);

// Moves the keyboard from the control that has it to the next stop (or the one before),
// wrapping at the ends, and scrolls it into view. False when the focus is not on a stop of
// `window`: the caller then follows Qt's own order.
bool move(QWidget* window, bool next);

}  // namespace zwil::FocusOrder
