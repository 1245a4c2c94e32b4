#pragma once
// The brand and status colours for one kit widget: its brand (from the nearest marked
// ancestor), the colour scheme and whether increased contrast is in force (the scheme's own
// contrast, or high contrast forced by OSTRA_APPEARANCE). Kit widgets resolve at paint time and
// never read the scheme or contrast themselves. A plain value; main thread.

#include <QBrush>
#include <QColor>
#include <QRectF>

#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmColor.h"

class QWidget;

namespace ostra {

struct VelmResolved {
  VelmBrand brand;
  bool dark = false;
  bool highContrast = false;

  const VelmPalette& palette() const { return brand.palette(dark); }
  QColor tint() const;
  // The brand fill of a shape with bounds `shape`: solid fillEnd in high contrast, else the
  // two-colour gradient from the top-leading to the bottom-trailing corner.
  QBrush fill(const QRectF& shape) const;
  // The colour of a status kind in this scheme; contrast never changes it.
  QColor status(VelmStatusKind kind) const;
  VelmSemanticColors semantic() const { return VelmSemanticColors::of(dark, highContrast); }
};

VelmResolved velmResolve(const QWidget* widget);

}  // namespace ostra
