#include "OstraUI/VelmAppPalette.h"

#include "OstraUI/VelmColor.h"

namespace ostra {

namespace {

// How much of the primary colour a disabled text keeps over the window in high contrast.
constexpr double kHighContrastDisabledStrength = 0.45;

}  // namespace

QPalette velmApplicationPalette(bool dark, bool highContrast, const VelmBrand& brand) {
  const VelmSemanticColors c = VelmSemanticColors::of(dark, highContrast);
  QPalette p;
  const QColor button = dark ? c.controlBackground.lighter(125) : c.controlBackground;
  // Borders of standard controls: strong in high contrast, soft otherwise.
  const QColor edge = highContrast ? c.primary : (dark ? QColor(0x55, 0x55, 0x5A) : QColor(0xB8, 0xB8, 0xBE));
  // Disabled text: the secondary colour, except where contrast is raised and secondary text is
  // nearly as strong as primary text; there it fades toward the window, so a disabled control
  // stands clearly apart from a live one and stays readable.
  const QColor disabledText =
      highContrast ? velmMix(c.primary, c.window, kHighContrastDisabledStrength) : c.secondary;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? disabledText : c.primary;
    p.setColor(group, QPalette::Window, c.window);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Base, c.controlBackground);
    p.setColor(group, QPalette::AlternateBase, c.window);
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::Button, button);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::PlaceholderText, c.secondary);
    p.setColor(group, QPalette::BrightText, dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(group, QPalette::ToolTipBase, c.controlBackground);
    p.setColor(group, QPalette::ToolTipText, c.primary);
    p.setColor(group, QPalette::Light, dark ? button.lighter(130) : QColor(Qt::white));
    p.setColor(group, QPalette::Midlight, dark ? button.lighter(115) : c.window);
    p.setColor(group, QPalette::Mid, disabled && highContrast ? disabledText : edge);
    p.setColor(group, QPalette::Dark, disabled && highContrast ? disabledText : edge);
    p.setColor(group, QPalette::Shadow, highContrast ? c.primary : edge.darker(150));
    p.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
  }
  velmApplyTint(p, brand, dark);
  return p;
}

void velmApplyTint(QPalette& palette, const VelmBrand& brand, bool dark) {
  const QColor tint = velmColor(brand.palette(dark).tint);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Highlight, tint);
    palette.setColor(group, QPalette::Link, tint);
    palette.setColor(group, QPalette::LinkVisited, tint);
  }
}

}  // namespace ostra
