/*
 * Finds layout faults by geometry alone, without comparing pictures. It first collects the
 * window's visible controls, each with its full rectangle and the part left after clipping by its
 * ancestors, all in window coordinates so they can be compared. It then reports controls that lost
 * a part outside a scroll area, and pairs whose visible parts meet. An empty result means no fault
 * was found; `window` must not be null.
 */
#include "ControlOverlap.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>

namespace testing_support {

namespace {

struct Control {
  const QWidget* widget;
  QRect whole;    // in the window's coordinates
  QRect visible;  // the part its ancestors leave on screen
  bool scrolled;  // inside a scroll area's viewport
};

// A label without text draws no words to cover or cut, so it is left out.
bool isControl(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)) return true;
  const auto* label = qobject_cast<const QLabel*>(w);
  return label && !label->text().isEmpty();
}

// Falls back from text to accessible name to object name, so that an icon-only button can still be
// told apart in the message.
std::string describe(const Control& c) {
  QString text;
  if (const auto* b = qobject_cast<const QAbstractButton*>(c.widget)) text = b->text();
  if (const auto* l = qobject_cast<const QLabel*>(c.widget)) text = l->text();
  if (text.isEmpty()) text = c.widget->accessibleName();
  if (text.isEmpty()) text = c.widget->objectName();
  const QRect& r = c.whole;
  return std::string(c.widget->metaObject()->className()) + " \"" + text.left(40).toStdString() +
         "\" at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

}  // namespace

std::vector<std::string> layoutFaults(const QWidget* window) {
  std::vector<Control> controls;
  for (const QWidget* w : window->findChildren<const QWidget*>()) {
    // The last test drops controls of a child dialog, which is a window of its own with its own
    // layout.
    if (!w->isVisibleTo(window) || !isControl(w) || w->window() != window) continue;
    Control c{w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()), {}, false};
    c.visible = c.whole.intersected(window->rect());
    // Each ancestor can only shrink the visible part. In a window 300 wide, a button at x 280 and
    // 40 wide keeps 20, so it differs from its whole and is reported.
    for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget()) {
      c.visible = c.visible.intersected(QRect(up->mapTo(window, QPoint(0, 0)), up->size()));
      // Only descendants of the viewport scroll; other children of the scroll area are still
      // checked for being cut off.
      if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget()))
        c.scrolled = c.scrolled || area->viewport() == up;
    }
    controls.push_back(c);
  }
  std::vector<std::string> faults;
  for (const Control& c : controls)
    if (!c.scrolled && c.visible != c.whole) faults.push_back("cut off: " + describe(c));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      // A control nested in another, such as a button inside a text field, lies over it by design.
      if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
      // Visible parts are compared, so content scrolled out of view can't clash with what is drawn
      // there. Rectangles that merely touch, such as x 0 to 9 and 10 to 19, don't intersect.
      if (a.visible.intersects(b.visible))
        faults.push_back("overlap: " + describe(a) + " and " + describe(b));
    }
  }
  return faults;
}

}  // namespace testing_support
