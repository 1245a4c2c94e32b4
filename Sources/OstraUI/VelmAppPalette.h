#pragma once
// The application palette of one appearance form (light, dark, and their high-contrast forms),
// built from the semantic colours and the brand's tint.

#include <QPalette>

#include "OstraCore/VelmBrand.h"

namespace ostra {

QPalette velmApplicationPalette(bool dark, bool highContrast, const VelmBrand& brand);

// Sets the roles that follow the brand (selection, links) on `palette`.
void velmApplyTint(QPalette& palette, const VelmBrand& brand, bool dark);

}  // namespace ostra
