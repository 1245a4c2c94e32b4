/*
 * Exposes the wording replacements as a span over one constant array.
 */
#include "ZwilBrumoApp/AppWording.h"

#include <array>

namespace zwil::AppWording {

namespace {
constexpr std::array kAll{kMovedToast};
}

std::span<const Replacement> all() { return kAll; }

}  // namespace zwil::AppWording
