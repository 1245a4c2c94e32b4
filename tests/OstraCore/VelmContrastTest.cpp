/*
 * Pins the numbers and texts that the contrast audit yields for the built-in colour tables, then
 * repeats the glare and report checks on a brand list with deliberately loud colours. audit()
 * returns a flat list whose order matters, because the tests address checks by index and
 * markdownReport() prints one row for each check in that order. The audit, the report and
 * glaring() are called without arguments for the built-in brands, and the last two also with an
 * explicit list.
 */
#include "OstraCore/VelmContrast.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ostra {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // The line break at the end of the text adds no extra element, but an empty line inside it is
  // kept as "".
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(VelmContrast, AuditOfTheBuiltInTables) {
  const std::vector<VelmContrast::Check> checks = VelmContrast::audit();
  // Six brands in two appearances with five checks each give 60, and four status kinds in two
  // appearances on three backgrounds give 24.
  ASSERT_EQ(checks.size(), 84u);
  for (const auto& check : checks) {
    EXPECT_TRUE(check.passes()) << check.subject << ": " << check.pair;
    EXPECT_EQ(check.minimum, 4.5);
  }

  EXPECT_EQ(checks[0].subject, "Velmora light");
  EXPECT_EQ(checks[0].pair, "white text on fillStart #1C7F76");
  EXPECT_EQ(checks[1].pair, "white text on fillEnd #2F62B8");
  EXPECT_EQ(checks[4].pair, "tint #176A63 on #ECECEC");
  EXPECT_EQ(checks[5].subject, "Velmora dark");
  EXPECT_EQ(checks[7].pair, "tint #4CC9BC on #1E1E1E");
  EXPECT_EQ(checks[59].subject, "Pembrix dark");

  // The status checks follow the 60 brand checks: info light on the three light backgrounds.
  EXPECT_EQ(checks[60].subject, "status.info light");
  EXPECT_EQ(checks[60].pair, "#0A55B0 on banner #E2EBF6");
  EXPECT_EQ(checks[61].pair.substr(0, 18), "#0A55B0 on banner ");
  EXPECT_EQ(checks[63].subject, "status.info dark");
  EXPECT_EQ(checks[83].subject, "status.success dark");

  // The tightest pair of the tables still passes.
  EXPECT_EQ(checks[54].pair, "tint #2B7A3A on #ECECEC");
  // Index 54 is brand 5 (5 x 10 = 50), light appearance, fifth check.
  EXPECT_NEAR(checks[54].ratio, 4.503, 0.001);
}

TEST(VelmContrast, PassesAtTheMinimumExactly) {
  EXPECT_TRUE((VelmContrast::Check{"s", "p", 4.5, 4.5}.passes()));
  EXPECT_FALSE((VelmContrast::Check{"s", "p", 4.4999, 4.5}.passes()));
}

TEST(VelmContrast, Mix) {
  // Red: 0.88 x 255 + 0.12 x 10 = 225.6, which rounds to 226, or E2.
  const VelmRGB mixed = VelmContrast::mix(VelmRGB::white(), VelmRGB("#0A55B0"), 0.12);
  EXPECT_EQ(mixed.hex(), "#E2EBF6");
  EXPECT_EQ(VelmContrast::mix(VelmRGB("#000000"), VelmRGB::white(), 1.0), VelmRGB::white());
}

TEST(VelmContrast, MarkdownReportOfTheBuiltInTables) {
  const std::vector<std::string> report = lines(VelmContrast::markdownReport());
  ASSERT_EQ(report.size(), 2u + 84u + 2u);
  EXPECT_EQ(report[0], "| Đối tượng | Cặp màu | Tỉ lệ | Tối thiểu | Kết quả |");
  EXPECT_EQ(report[1], "|---|---|---|---|---|");
  EXPECT_EQ(report[2], "| Velmora light | white text on fillStart #1C7F76 | 4.83:1 | 4.5:1 | đạt |");
  EXPECT_EQ(report[2 + 54], "| Pembrix light | tint #2B7A3A on #ECECEC | 4.50:1 | 4.5:1 | đạt |");
  EXPECT_EQ(report[86], "");
  EXPECT_EQ(report[87], "**84/84 cặp đạt.** Màu chói: không có");
  // lines() cannot show a closing line break, so it is checked on the raw text.
  EXPECT_EQ(VelmContrast::markdownReport().back(), '\n');
  EXPECT_TRUE(VelmContrast::glaring().empty());
}

TEST(VelmContrast, GlaringAndFailingColoursAreReported) {
  const VelmBrand loud{"loud", "Loud", {"#FF0000", "#2F62B8", "#176A63"},
                       {"#1A6B64", "#2C559A", "#00FF00"}};
  const std::vector<VelmBrand> brands{loud, VelmBrands::velmora()};
  EXPECT_EQ(VelmContrast::glaring(brands),
            (std::vector<std::string>{"Loud #FF0000", "Loud #00FF00"}));

  const std::vector<std::string> report = lines(VelmContrast::markdownReport(brands));
  // White text on the red fill fails (4.00); the green tint passes on dark backgrounds.
  EXPECT_EQ(report[2], "| Loud light | white text on fillStart #FF0000 | 4.00:1 | 4.5:1 | TRƯỢT |");
  // Two brands give 20 checks and the status colours add their 24, hence 44; glare is listed
  // separately from the contrast result.
  EXPECT_EQ(report.back(), "**43/44 cặp đạt.** Màu chói: Loud #FF0000, Loud #00FF00");
}

}  // namespace
}  // namespace ostra
