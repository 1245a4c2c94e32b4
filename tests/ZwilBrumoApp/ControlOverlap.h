#pragma once
// What a user would see as a broken layout: controls (buttons, labels with text, text fields)
// drawn over one another, or cut off by the window, outside the scroll areas that clip by
// design. Each fault is described with the controls' texts and places.

#include <string>
#include <vector>

class QWidget;

namespace testing_support {

std::vector<std::string> layoutFaults(const QWidget* window);

}  // namespace testing_support
