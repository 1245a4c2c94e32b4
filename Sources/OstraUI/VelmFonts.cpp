/*
 * Builds a text style from the application's font at the time of the call, replacing its pixel
 * size and weight, so a font made earlier doesn't follow a later change of the application's font.
 */
#include "OstraUI/VelmFonts.h"

#include <QApplication>

namespace ostra {

namespace {

int pixelSize(VelmTextStyle style) {
  switch (style) {
    case VelmTextStyle::body: return 13;
    case VelmTextStyle::callout: return 12;
    case VelmTextStyle::caption: return 10;
    // Same size as body; only the heavier default weight sets it apart.
    case VelmTextStyle::headline: return 13;
    case VelmTextStyle::title2: return 17;
    case VelmTextStyle::title3: return 15;
  }
  return 13;
}

QFont::Weight defaultWeight(VelmTextStyle style) {
  return style == VelmTextStyle::headline ? QFont::DemiBold : QFont::Normal;
}

}  // namespace

QFont velmFont(VelmTextStyle style) { return velmFont(style, defaultWeight(style)); }

QFont velmFont(VelmTextStyle style, QFont::Weight weight) {
  QFont font = QApplication::font();
  font.setPixelSize(pixelSize(style));
  font.setWeight(weight);
  return font;
}

}  // namespace ostra
