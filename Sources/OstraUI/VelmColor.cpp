/*
 * Turns colour tokens into QColor values, changes their opacity and blends two colours into one
 * opaque colour. The token overload that takes an opacity builds the opaque colour first and then
 * goes through velmWithOpacity, so both share its clamping. The semantic colours are four fixed
 * sets, picked by scheme and contrast.
 */
#include "OstraUI/VelmColor.h"

#include <algorithm>

namespace ostra {

QColor velmColor(const VelmRGB& rgb) {
  return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g),
                          static_cast<float>(rgb.b), 1.0f);
}

QColor velmColor(const VelmRGB& rgb, double opacity) {
  return velmWithOpacity(velmColor(rgb), opacity);
}

QColor velmWithOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return color;
}

QColor velmMix(const QColor& over, const QColor& under, double amount) {
  const double t = std::clamp(amount, 0.0, 1.0);
  const auto mix = [t](double o, double u) { return static_cast<float>(o * t + u * (1 - t)); };
  return QColor::fromRgbF(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()),
                          mix(over.blueF(), under.blueF()));
}

VelmSemanticColors VelmSemanticColors::of(bool dark, bool highContrast) {
  // Opaque neutrals close to the desktop's own; high contrast pushes text to pure black or
  // white and backgrounds to the extremes.
  if (dark && highContrast)
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0xD0, 0xD0, 0xD4), QColor(0x00, 0x00, 0x00),
            QColor(0x12, 0x12, 0x12)};
  if (dark)
    return {QColor(0xF2, 0xF2, 0xF7), QColor(0x98, 0x98, 0x9F), QColor(0x1E, 0x1E, 0x20),
            QColor(0x2A, 0x2A, 0x2D)};
  if (highContrast)
    return {QColor(0x00, 0x00, 0x00), QColor(0x3A, 0x3A, 0x3C), QColor(0xFF, 0xFF, 0xFF),
            QColor(0xFF, 0xFF, 0xFF)};
  return {QColor(0x1D, 0x1D, 0x1F), QColor(0x63, 0x63, 0x66), QColor(0xEC, 0xEC, 0xEE),
          QColor(0xFF, 0xFF, 0xFF)};
}

}  // namespace ostra
