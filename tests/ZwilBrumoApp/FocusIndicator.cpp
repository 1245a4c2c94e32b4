/*
 * Measures how visibly a control changes when it takes the keyboard focus. measureFocus grabs the
 * control's area from its window with the focus and then without it, and focusChange compares the
 * two pictures pixel by pixel. Each differing pixel yields a contrast ratio, which feeds both the
 * count of strong changes and the ranking behind contrastOverOutline.
 */
#include "FocusIndicator.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QWidget>

#include "AppFixtures.h"
#include "OstraCore/VelmRGB.h"
#include "WindowGallery.h"

namespace testing_support {

namespace {

double contrast(QRgb a, QRgb b) {
  const auto token = [](QRgb c) { return ostra::VelmRGB(QColor(c).name().toStdString()); };
  return token(a).contrast(token(b));
}

// The part of the control that has the focus: the whole control, but a tab bar's current tab.
QRect focusedPart(const QWidget* control) {
  // A bar without a current tab has index -1 and is measured whole.
  if (const auto* tabs = qobject_cast<const QTabBar*>(control); tabs && tabs->currentIndex() >= 0)
    return tabs->tabRect(tabs->currentIndex());
  return control->rect();
}

// The pixels of the control's focused part as its window shows them, backgrounds and all.
QImage onWindow(QWidget* control) {
  settle();
  QWidget* window = control->window();
  const QRect part = focusedPart(control);
  const QRect area(control->mapTo(window, part.topLeft()), part.size());
  // RGB32 carries no alpha, so comparing two pixels later compares their colours alone.
  return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::string FocusChange::text() const {
  char line[160];
  std::snprintf(line, sizeof line,
                "%d of %d outline pixels changed at 3:1 or more, %.2f:1 over the outline", changed,
                outline, contrastOverOutline);
  return line;
}

FocusChange focusChange(const QImage& unfocused, const QImage& focused, double least) {
  FocusChange change;
  if (unfocused.size() != focused.size() || unfocused.isNull()) return change;
  const int w = unfocused.width();
  const int h = unfocused.height();
  // Each corner lies on two sides, so four are taken off: 10 by 4 gives 2 * 14 - 4 = 24. In a
  // picture one pixel wide or high, every pixel is outline.
  change.outline = w > 1 && h > 1 ? 2 * (w + h) - 4 : w * h;
  std::vector<double> ratios;
  ratios.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb before = unfocused.pixel(x, y);
      const QRgb after = focused.pixel(x, y);
      if (before == after) continue;
      const double ratio = contrast(before, after);
      ratios.push_back(ratio);
      if (ratio >= least) ++change.changed;
    }
  }
  const auto nth = static_cast<size_t>(change.outline) - 1;
  if (change.outline > 0 && ratios.size() > nth) {
    // For an outline of 24, nth is 23: in descending order that place holds the 24th highest
    // ratio, so 24 pixels reach at least this value. The rest need no sorting.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(nth), ratios.end(),
                     std::greater<>());
    change.contrastOverOutline = ratios[nth];
  }
  return change;
}

FocusChange measureFocus(QWidget* control, const std::string& name, double least) {
  // As after a press of Tab: the window knows the keyboard moved the focus.
  control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  control->setFocus(Qt::TabFocusReason);
  const QImage focused = onWindow(control);
  control->clearFocus();
  const QImage unfocused = onWindow(control);
  writeGalleryImage(unfocused, name + "-unfocused");
  writeGalleryImage(focused, name + "-focused");
  // The unfocused picture was taken last, so the focus must be given back.
  control->setFocus(Qt::TabFocusReason);
  settle();
  return focusChange(unfocused, focused, least);
}

}  // namespace testing_support
