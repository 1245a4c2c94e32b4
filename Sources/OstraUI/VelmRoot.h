#pragma once
// The brand travels with each window: velmRoot marks a window (or any widget) with a brand,
// sets the accent of the controls below it to the brand's tint for the current scheme, keeps
// that tint in step when the scheme changes, and applies the appearance override each time the
// marked widget is shown. Kit widgets find their brand by walking up their parents; without a
// marked ancestor they use the house brand. Main thread only.

#include "OstraCore/VelmBrand.h"

class QWidget;

namespace ostra {

void velmRoot(QWidget* root, const VelmBrand& brand);

// The brand of the nearest marked ancestor (the widget itself included), else the house brand.
const VelmBrand& velmBrand(const QWidget* widget);

}  // namespace ostra
