/*
 * Turns the OSTRA_APPEARANCE value into a request and hands any named appearance to
 * VelmEnvironment. Parsing is kept apart from reading the variable, so parse depends on its
 * argument alone.
 */
#include "OstraUI/VelmAppearance.h"

#include <cstdlib>

namespace ostra::VelmAppearance {

namespace {

std::optional<std::string_view> variable() {
  const char* value = std::getenv("OSTRA_APPEARANCE");
  if (!value) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

Request parse(std::optional<std::string_view> value) {
  Request request;
  if (!value) return request;
  if (*value == "dark") request.appearance = VelmForcedAppearance{true, false};
  else if (*value == "light") request.appearance = VelmForcedAppearance{false, false};
  else if (*value == "dark-hc") request.appearance = VelmForcedAppearance{true, true};
  else if (*value == "light-hc") request.appearance = VelmForcedAppearance{false, true};
  // Tested apart from the four names: "blue-hc" sets this flag yet leaves the appearance absent.
  request.forcedHighContrast = value->ends_with("-hc");
  return request;
}

void applyOverride() {
  const Request request = parse(variable());
  if (request.appearance) VelmEnvironment::instance().forceAppearance(*request.appearance);
}

bool forcedHighContrast() {
  // Kept from the first call, whereas applyOverride reads the variable each time.
  static const bool kForced = parse(variable()).forcedHighContrast;
  return kForced;
}

}  // namespace ostra::VelmAppearance
