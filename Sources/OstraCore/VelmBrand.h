#pragma once
// The maker's brand colour tokens: per application a gradient fill and a tint, in a light and a
// dark variant, plus the four status colours every application shares. Plain constant values,
// created once on first use; thread-safe to read.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/VelmRGB.h"

namespace ostra {

struct VelmPalette {
  VelmRGB fillStart;
  VelmRGB fillEnd;
  VelmRGB tint;  // accent for controls and for text on the window background

  VelmPalette(std::string_view fillStartHex, std::string_view fillEndHex, std::string_view tintHex)
      : fillStart(fillStartHex), fillEnd(fillEndHex), tint(tintHex) {}

  bool operator==(const VelmPalette&) const = default;
};

struct VelmBrand {
  std::string id;  // lower-case identifier
  std::string name;
  VelmPalette light;
  VelmPalette dark;

  const VelmPalette& palette(bool isDark) const { return isDark ? dark : light; }

  bool operator==(const VelmBrand&) const = default;
};

// The brand table, in the order of `all()`. velmora is the house brand and the UI kit's
// default; zwilbrumo is this application's.
namespace VelmBrands {
const VelmBrand& velmora();
const VelmBrand& lotmerra();
const VelmBrand& zwilbrumo();
const VelmBrand& vocanth();
const VelmBrand& scrivlo();
const VelmBrand& pembrix();
const std::vector<VelmBrand>& all();
}  // namespace VelmBrands

// One of the four status colours: info, warning, error, success.
class VelmStatusKind {
 public:
  enum Value { info, warning, error, success };

  constexpr VelmStatusKind(Value value) : value_(value) {}  // NOLINT: implicit like an enum

  // Absent for anything but the four raw values (case-sensitive).
  static std::optional<VelmStatusKind> fromRawValue(std::string_view raw);
  static const std::array<VelmStatusKind, 4>& allCases();

  constexpr Value value() const { return value_; }
  std::string rawValue() const;
  VelmRGB light() const;  // foreground on light backgrounds
  VelmRGB dark() const;   // foreground on dark backgrounds
  std::string symbol() const;

  bool operator==(const VelmStatusKind&) const = default;

 private:
  Value value_;
};

}  // namespace ostra

template <>
struct std::hash<ostra::VelmPalette> {
  std::size_t operator()(const ostra::VelmPalette& p) const noexcept;
};
template <>
struct std::hash<ostra::VelmBrand> {
  std::size_t operator()(const ostra::VelmBrand& b) const noexcept;
};
template <>
struct std::hash<ostra::VelmStatusKind> {
  std::size_t operator()(const ostra::VelmStatusKind& k) const noexcept {
    return static_cast<std::size_t>(k.value());
  }
};
