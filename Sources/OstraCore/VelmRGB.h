#pragma once
// One colour token of the brand tables, independent of any UI toolkit, with the colour arithmetic
// the contrast audit needs: WCAG 2.0 relative luminance and contrast ratio, hue/saturation/
// brightness and a glare test. A plain value; thread-safe to share.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostra {

struct VelmRGB {
  // Channels 0 to 1, as written (not gamma-decoded).
  double r = 0;
  double g = 0;
  double b = 0;

  // Parses "#RRGGBB" and its relatives: every "#" at either end is dropped, the rest read as an
  // unsigned 32-bit hexadecimal number whose lowest 24 bits are the channels. Never fails:
  // anything unparsable (empty, junk, blanks, more than 32 bits) is black. Short forms are not
  // expanded ("#FFF" is 0x000FFF).
  explicit VelmRGB(std::string_view hexText);

  struct HSB {
    double h = 0;
    double s = 0;
    double v = 0;
    bool operator==(const HSB&) const = default;
  };

  // "#" and six upper-case digits; channels limited to 0..1 and rounded half away from zero.
  std::string hex() const;
  double luminance() const;
  // (L1 + 0.05) / (L2 + 0.05) with L1 the larger luminance: 1 to 21, symmetric.
  double contrast(const VelmRGB& other) const;
  HSB hsb() const;
  // Very bright and very saturated (v > 0.9 and s > 0.85): too harsh for a large fill.
  bool isGlaring() const;

  static const VelmRGB& white();

  bool operator==(const VelmRGB&) const = default;
};

}  // namespace ostra

template <>
struct std::hash<ostra::VelmRGB> {
  std::size_t operator()(const ostra::VelmRGB& c) const noexcept;
};
