/*
 * Holds constant colour tables for brands and status kinds, and the hash functions that let
 * palettes and brands be keys in unordered containers. Each brand is a function-local static,
 * built on first call and handed out by reference, while status properties are looked up in one
 * row table by the enum's number.
 */
#include "OstraCore/VelmBrand.h"

namespace ostra {

namespace {

struct StatusRow {
  const char* raw;
  const char* light;
  const char* dark;
  const char* symbol;
};

// Rows must stay in the order of VelmStatusKind::Value, because the enum value is the index:
// warning is 1 and reads the second row.
constexpr StatusRow kStatusRows[] = {
    {"info", "#0A55B0", "#7DB9FF", "info.circle.fill"},
    {"warning", "#7A4F00", "#F2C14E", "exclamationmark.triangle.fill"},
    {"error", "#A3200F", "#FF968B", "xmark.octagon.fill"},
    {"success", "#186A2C", "#5FD07A", "checkmark.circle.fill"},
};

// The seed is shifted and mixed in, so the order of the values matters and swapping two colours
// normally gives another hash.
std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

namespace VelmBrands {

const VelmBrand& velmora() {
  // The first group of colours is the light palette, the second the dark one; within each the
  // order is fill start, fill end, tint.
  static const VelmBrand kBrand{"velmora", "Velmora", {"#1C7F76", "#2F62B8", "#176A63"},
                                {"#1A6B64", "#2C559A", "#4CC9BC"}};
  return kBrand;
}

const VelmBrand& lotmerra() {
  static const VelmBrand kBrand{"lotmerra", "Lotmerra", {"#2160D0", "#1B47A6", "#2160D0"},
                                {"#2457B3", "#1E4290", "#6E9EF0"}};
  return kBrand;
}

const VelmBrand& zwilbrumo() {
  static const VelmBrand kBrand{"zwilbrumo", "ZwilBrumo", {"#7A3FC4", "#4936B0", "#7A3FC4"},
                                {"#6B3FA8", "#43369A", "#B08AF0"}};
  return kBrand;
}

const VelmBrand& vocanth() {
  static const VelmBrand kBrand{"vocanth", "Vocanth", {"#C2452D", "#A83E68", "#B23F28"},
                                {"#A84634", "#913F60", "#F0957F"}};
  return kBrand;
}

const VelmBrand& scrivlo() {
  static const VelmBrand kBrand{"scrivlo", "Scrivlo", {"#A35F00", "#9A4A0A", "#95570A"},
                                {"#8C5508", "#83440E", "#F0B34A"}};
  return kBrand;
}

const VelmBrand& pembrix() {
  static const VelmBrand kBrand{"pembrix", "Pembrix", {"#2B7A3A", "#1C7268", "#2B7A3A"},
                                {"#2A6B37", "#1E625A", "#6FD08A"}};
  return kBrand;
}

const std::vector<VelmBrand>& all() {
  // Calling the accessors builds each brand before it is copied, whatever was used first. The
  // elements are copies, so compare them with the accessors' results by value, not by address.
  static const std::vector<VelmBrand> kAll{velmora(), lotmerra(), zwilbrumo(),
                                           vocanth(), scrivlo(),  pembrix()};
  return kAll;
}

}  // namespace VelmBrands

std::optional<VelmStatusKind> VelmStatusKind::fromRawValue(std::string_view raw) {
  // Relies on allCases listing every kind; one left out there could not be found by its raw value.
  for (const VelmStatusKind kind : allCases())
    if (raw == kStatusRows[kind.value()].raw) return kind;
  return std::nullopt;
}

const std::array<VelmStatusKind, 4>& VelmStatusKind::allCases() {
  static constexpr std::array<VelmStatusKind, 4> kAll{info, warning, error, success};
  return kAll;
}

std::string VelmStatusKind::rawValue() const { return kStatusRows[value_].raw; }
// The colour is built from its hex text on each call.
VelmRGB VelmStatusKind::light() const { return VelmRGB(kStatusRows[value_].light); }
VelmRGB VelmStatusKind::dark() const { return VelmRGB(kStatusRows[value_].dark); }
std::string VelmStatusKind::symbol() const { return kStatusRows[value_].symbol; }

}  // namespace ostra

std::size_t std::hash<ostra::VelmPalette>::operator()(const ostra::VelmPalette& p) const noexcept {
  const std::hash<ostra::VelmRGB> h;
  // Covers the same three fields as operator==, so equal palettes hash alike.
  return ostra::combine(ostra::combine(h(p.fillStart), h(p.fillEnd)), h(p.tint));
}

std::size_t std::hash<ostra::VelmBrand>::operator()(const ostra::VelmBrand& b) const noexcept {
  // The id alone is enough: equal brands have equal ids, and brands that share an id but differ
  // elsewhere merely collide and are told apart by operator==.
  return std::hash<std::string>()(b.id);
}
