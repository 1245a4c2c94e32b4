/*
 * Turns hex text into three channels and back, and derives luminance, contrast and hue, saturation
 * and brightness from them. contrast builds on luminance and isGlaring on hsb, each computed anew
 * from the channels. Apart from the shared white constant there is no state.
 */
#include "OstraCore/VelmRGB.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ostra {

namespace {

// Unsigned 32-bit base-16 number with an optional leading "+"; 0 for anything else (a leading
// "-" included, since a negative value has no unsigned form).
std::uint32_t parseHex(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return 0;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so value never exceeds 36 bits and cannot wrap, however long the
    // text is. Leading zeros do no harm.
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

double linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

long byteOf(double channel) {
  if (!(channel >= 0)) return 0;  // also NaN
  return std::lround(std::min(channel, 1.0) * 255.0);
}

}  // namespace

VelmRGB::VelmRGB(std::string_view hexText) {
  while (!hexText.empty() && hexText.front() == '#') hexText.remove_prefix(1);
  while (!hexText.empty() && hexText.back() == '#') hexText.remove_suffix(1);
  const std::uint32_t value = parseHex(hexText);
  // "#1E1E1E" gives 30 / 255, about 0.118, per channel. Bits above the lowest 24 are masked off.
  r = static_cast<double>((value >> 16) & 0xFF) / 255.0;
  g = static_cast<double>((value >> 8) & 0xFF) / 255.0;
  b = static_cast<double>(value & 0xFF) / 255.0;
}

std::string VelmRGB::hex() const {
  // Room for "#", six digits and the terminator; byteOf keeps each channel within two digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", static_cast<unsigned long>(byteOf(r)),
                static_cast<unsigned long>(byteOf(g)), static_cast<unsigned long>(byteOf(b)));
  return text;
}

double VelmRGB::luminance() const {
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double VelmRGB::contrast(const VelmRGB& other) const {
  const double a = luminance();
  const double c = other.luminance();
  // Taking the larger luminance first makes the order of the colours irrelevant. White on black
  // gives 1.05 / 0.05 = 21.
  return (std::max(a, c) + 0.05) / (std::min(a, c) + 0.05);
}

VelmRGB::HSB VelmRGB::hsb() const {
  const double v = std::max({r, g, b});
  const double delta = v - std::min({r, g, b});
  double h = 0;
  if (delta != 0) {
    if (r == v) h = std::fmod((g - b) / delta, 6.0);
    else if (g == v) h = (b - r) / delta + 2;
    else h = (r - g) / delta + 4;
    h /= 6;
    // fmod keeps the sign: channels 1, 0, 0.5 give -0.5 / 6, about -0.083, which wraps to 0.917.
    if (h < 0) h += 1;
  }
  // Black has v = 0, so its saturation is set to 0 instead of dividing by zero.
  return {h, v != 0 ? delta / v : 0, v};
}

bool VelmRGB::isGlaring() const {
  const HSB c = hsb();
  return c.v > 0.9 && c.s > 0.85;
}

const VelmRGB& VelmRGB::white() {
  static const VelmRGB kWhite("#FFFFFF");
  return kWhite;
}

}  // namespace ostra

std::size_t std::hash<ostra::VelmRGB>::operator()(const ostra::VelmRGB& c) const noexcept {
  const std::hash<double> h;
  std::size_t seed = h(c.r);
  // The shifts of the running seed make channel order count.
  seed ^= h(c.g) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  seed ^= h(c.b) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
