#pragma once
// The appearance override: OSTRA_APPEARANCE = "light", "dark", "light-hc" or "dark-hc" forces
// that appearance; any value ending in "-hc" forces high-contrast kit colours even where it
// names no appearance. Exact, case-sensitive comparison; anything else is ignored silently.

#include <optional>
#include <string_view>

#include "OstraUI/VelmEnvironment.h"

namespace ostra::VelmAppearance {

struct Request {
  std::optional<VelmForcedAppearance> appearance;  // absent: the desktop's stays
  bool forcedHighContrast = false;
  bool operator==(const Request&) const = default;
};

// What a value of the variable asks for (absent: the variable is not set).
Request parse(std::optional<std::string_view> value);

// Reads the variable afresh and forces the appearance it names, if any. Main thread; needs a
// QApplication. Repeated calls with the same value change nothing.
void applyOverride();

// Whether the variable ended in "-hc" when first asked; fixed for the life of the process.
bool forcedHighContrast();

}  // namespace ostra::VelmAppearance
