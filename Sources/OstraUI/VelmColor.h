#pragma once
// Colour tokens as Qt colours, and the kit's stand-ins for the platform's semantic colours
// (primary and secondary text, window and control backgrounds) in the four appearance forms.
// Plain functions; main thread or any thread.

#include <QColor>

#include "OstraCore/VelmRGB.h"

namespace ostra {

// The token in sRGB, opaque; every place that turns a token into a colour goes through here.
QColor velmColor(const VelmRGB& rgb);
// The same colour with an opacity (0 to 1).
QColor velmColor(const VelmRGB& rgb, double opacity);
QColor velmWithOpacity(QColor color, double opacity);
// `over` at `amount` (0 to 1) laid on `under`, as one opaque colour.
QColor velmMix(const QColor& over, const QColor& under, double amount);

// The semantic colours of one appearance form.
struct VelmSemanticColors {
  QColor primary;            // text and marks
  QColor secondary;          // secondary text, tracks, pale fills
  QColor window;             // window background
  QColor controlBackground;  // opaque panel background

  static VelmSemanticColors of(bool dark, bool highContrast);
};

}  // namespace ostra
