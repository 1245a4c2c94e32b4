/*
 * Measures brand and status colours against fixed backgrounds and turns the results into text.
 * audit builds the checks, taking contrast and hex forms from VelmRGB; glaring makes a separate
 * pass for harsh colours; markdownReport runs both over the same brands and formats them. The
 * state kept here is the two background lists, built on first use and constant afterwards, so
 * calls may come in any order.
 */
#include "OstraCore/VelmContrast.h"

#include <charconv>
#include <system_error>

namespace ostra::VelmContrast {

namespace {

constexpr double kBannerWeight = 0.12;

const char* appearanceName(bool dark) { return dark ? "dark" : "light"; }

// Locale-free, so a process whose numeric locale writes "4,83" still gives the report's form.
std::string fixed2(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
  return std::string(text, result.ptr);
}

std::string shortest(double value) {
  char text[64];
  // Without a precision, to_chars picks the shortest digits that read back as the same double: 4.5
  // gives "4.5" and 3.0 gives "3".
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

const std::vector<VelmRGB>& lightBackgrounds() {
  static const std::vector<VelmRGB> kList{VelmRGB("#FFFFFF"), VelmRGB("#F5F5F5"),
                                          VelmRGB("#ECECEC")};
  return kList;
}

const std::vector<VelmRGB>& darkBackgrounds() {
  static const std::vector<VelmRGB> kList{VelmRGB("#1E1E1E"), VelmRGB("#2A2A2A"),
                                          VelmRGB("#323232")};
  return kList;
}

VelmRGB mix(const VelmRGB& a, const VelmRGB& b, double t) {
  // Starts as a copy because VelmRGB has no default constructor. t is not limited, so a value
  // outside 0 to 1 runs past the two colours.
  VelmRGB result = a;
  result.r = a.r + (b.r - a.r) * t;
  result.g = a.g + (b.g - a.g) * t;
  result.b = a.b + (b.b - a.b) * t;
  return result;
}

std::vector<Check> audit(const std::vector<VelmBrand>& brands) {
  std::vector<Check> checks;
  const VelmRGB& white = VelmRGB::white();
  for (const VelmBrand& brand : brands) {
    for (const bool dark : {false, true}) {
      const VelmPalette& palette = brand.palette(dark);
      const std::string subject = brand.name + " " + appearanceName(dark);
      checks.push_back({subject, "white text on fillStart " + palette.fillStart.hex(),
                        white.contrast(palette.fillStart), textMin});
      checks.push_back({subject, "white text on fillEnd " + palette.fillEnd.hex(),
                        white.contrast(palette.fillEnd), textMin});
      // Five checks per appearance, hence ten per brand.
      for (const VelmRGB& background : dark ? darkBackgrounds() : lightBackgrounds())
        checks.push_back({subject, "tint " + palette.tint.hex() + " on " + background.hex(),
                          palette.tint.contrast(background), textMin});
    }
  }
  for (const VelmStatusKind kind : VelmStatusKind::allCases()) {
    for (const bool dark : {false, true}) {
      const VelmRGB foreground = dark ? kind.dark() : kind.light();
      const std::string subject = "status." + kind.rawValue() + " " + appearanceName(dark);
      for (const VelmRGB& background : dark ? darkBackgrounds() : lightBackgrounds()) {
        // A channel of 0 over a white background gives 1 + (0 - 1) * 0.12 = 0.88, shown as E0. The
        // contrast uses the unrounded mix; just the hex text is rounded.
        const VelmRGB banner = mix(background, foreground, kBannerWeight);
        checks.push_back({subject, foreground.hex() + " on banner " + banner.hex(),
                          foreground.contrast(banner), textMin});
      }
    }
  }
  return checks;
}

std::vector<std::string> glaring(const std::vector<VelmBrand>& brands) {
  std::vector<std::string> found;
  for (const VelmBrand& brand : brands)
    for (const VelmPalette* palette : {&brand.light, &brand.dark})
      for (const VelmRGB* colour : {&palette->fillStart, &palette->fillEnd, &palette->tint})
        if (colour->isGlaring()) found.push_back(brand.name + " " + colour->hex());
  return found;
}

std::string markdownReport(const std::vector<VelmBrand>& brands) {
  const std::vector<Check> checks = audit(brands);
  std::string report =
      "| Đối tượng | Cặp màu | Tỉ lệ | Tối thiểu | Kết quả |\n|---|---|---|---|---|\n";
  std::size_t passing = 0;
  for (const Check& check : checks) {
    // passes() compares the unrounded ratio, so 4.496 is printed as 4.50:1 and still fails against
    // 4.5.
    if (check.passes()) ++passing;
    report += "| " + check.subject + " | " + check.pair + " | " + fixed2(check.ratio) + ":1 | " +
              shortest(check.minimum) + ":1 | " + (check.passes() ? "đạt" : "TRƯỢT") + " |\n";
  }
  std::string glare;
  // The separator depends on glare before this entry is added, so the first entry gets none.
  for (const std::string& entry : glaring(brands)) glare += (glare.empty() ? "" : ", ") + entry;
  report += "\n**" + std::to_string(passing) + "/" + std::to_string(checks.size()) +
            " cặp đạt.** Màu chói: " + (glare.empty() ? "không có" : glare) + "\n";
  return report;
}

}  // namespace ostra::VelmContrast
