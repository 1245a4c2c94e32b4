#pragma once
// Whether a control shows that it has the focus, measured as a person sees it: the pixels of
// the control's picture with the focus that differ from the same pixels without it by 3:1 or
// more, against the length of the control's outline (its perimeter). An indicator is enough
// when at least as many pixels change that much as the outline is long. In a control of parts
// that has the focus as a whole (a tab bar), the part that shows it is measured (the current
// tab).

#include <string>

class QImage;
class QWidget;

namespace testing_support {

struct FocusChange {
  int changed = 0;  // pixels at `least`:1 or more against the same pixel unfocused
  int outline = 0;  // the control's perimeter, in pixels
  // The contrast that as many pixels as the outline is long reach at least (1 when fewer
  // pixels changed at all).
  double contrastOverOutline = 1;
  bool enough() const { return changed >= outline; }
  std::string text() const;
};

// Compares two pictures of one control, of equal size.
FocusChange focusChange(const QImage& unfocused, const QImage& focused, double least = 3.0);

// The control as it is drawn on its window, without and with the focus (given by Tab, as the
// keyboard gives it); the focus is left on it. Writes both pictures to the window gallery as
// "<name>-unfocused" and "<name>-focused".
FocusChange measureFocus(QWidget* control, const std::string& name, double least = 3.0);

}  // namespace testing_support
