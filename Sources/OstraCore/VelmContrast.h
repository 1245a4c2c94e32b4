#pragma once
// Self-test of the colour tokens: white text on every brand fill, every brand tint on the
// window backgrounds and every status colour on its pale banner, each checked against the
// WCAG 2.0 minimum for normal text; plus the colours too harsh for large fills, and the whole
// as a Markdown report for design review. Nothing calls it at run time. Stateless; thread-safe.

#include <string>
#include <vector>

#include "OstraCore/VelmBrand.h"
#include "OstraCore/VelmRGB.h"

namespace ostra::VelmContrast {

const std::vector<VelmRGB>& lightBackgrounds();  // #FFFFFF, #F5F5F5, #ECECEC
const std::vector<VelmRGB>& darkBackgrounds();   // #1E1E1E, #2A2A2A, #323232

inline constexpr double textMin = 4.5;  // every check of the audit uses it
inline constexpr double uiMin = 3.0;    // for controls; no check uses it

struct Check {
  std::string subject;  // "ZwilBrumo dark", "status.error light"
  std::string pair;     // the two colours, described with their hex forms
  double ratio = 0;
  double minimum = 0;

  bool passes() const { return ratio >= minimum; }
  bool operator==(const Check&) const = default;
};

// Per brand (light, then dark): white on fill start and fill end, tint on each background; then
// per status kind (light, then dark): the colour on its banner over each background.
std::vector<Check> audit(const std::vector<VelmBrand>& brands = VelmBrands::all());

// a + (b - a) * t, channel by channel.
VelmRGB mix(const VelmRGB& a, const VelmRGB& b, double t);

// "<brand name> <hex>" for every glaring fill or tint, in table order.
std::vector<std::string> glaring(const std::vector<VelmBrand>& brands = VelmBrands::all());

// The audit as a Markdown table with Vietnamese headings, then a summary line.
std::string markdownReport(const std::vector<VelmBrand>& brands = VelmBrands::all());

}  // namespace ostra::VelmContrast
