/*
 * Checks the colour value type from parsing to the figures derived from it, and then the status
 * and brand tables that are built on it. Hex text becomes three channels between 0 and 1, and
 * hex() turns them back into text, which is why most colour expectations are written as hex
 * strings. Luminance feeds contrast, while hue, saturation and brightness are tested beside the
 * glare limits. Text that cannot be parsed gives black instead of an error.
 */
#include "OstraCore/VelmRGB.h"

#include <string>

#include <gtest/gtest.h>

#include "OstraCore/VelmBrand.h"

namespace ostra {
namespace {

TEST(VelmRGB, ParsesHexTexts) {
  struct Case {
    const char* text;
    const char* hex;
  };
  const Case cases[] = {
      {"#1C7F76", "#1C7F76"},
      {"1C7F76", "#1C7F76"},
      {"##1C7F76##", "#1C7F76"},
      {"#1c7f76", "#1C7F76"},
      {"+1C7F76", "#1C7F76"},
      {"", "#000000"},
      {"#", "#000000"},
      {"red", "#000000"},
      {"#12 34 56", "#000000"},
      {"#1C#7F76", "#000000"},  // "#" only counts at the ends
      {"-1C7F76", "#000000"},
      {"+", "#000000"},
      {"#123456789", "#000000"},  // above 32 bits
      {"#80FF0000", "#FF0000"},   // the top byte is ignored
      {"#FFFFFFFF", "#FFFFFF"},
      {"#FFF", "#000FFF"},  // short forms are not expanded
  };
  for (const Case& c : cases) EXPECT_EQ(VelmRGB(c.text).hex(), c.hex) << "text: " << c.text;

  // The three digits are read as the number 0x000FFF, so red is 00, green is 0F and blue is FF.
  const VelmRGB shortForm("#FFF");
  EXPECT_EQ(shortForm.r, 0.0);
  EXPECT_DOUBLE_EQ(shortForm.g, 15.0 / 255.0);
  EXPECT_EQ(shortForm.b, 1.0);
  EXPECT_EQ(VelmRGB("1c7f76"), VelmRGB("##1C7F76"));
}

TEST(VelmRGB, HexRoundsAndLimitsChannels) {
  VelmRGB c("#000000");
  c.r = 0.5;  // 127.5 rounds away from zero
  // Channels may be set outside 0 to 1; hex() limits them, so 1.7 prints as FF and -0.2 as 00.
  c.g = 1.7;
  c.b = -0.2;
  EXPECT_EQ(c.hex(), "#80FF00");
}

TEST(VelmRGB, LuminanceAndContrast) {
  const VelmRGB black("#000000");
  EXPECT_DOUBLE_EQ(VelmRGB::white().luminance(), 1.0);
  EXPECT_DOUBLE_EQ(black.luminance(), 0.0);
  // The ratio is (1 + 0.05) / (0 + 0.05) = 21, and swapping the two colours must not change it.
  EXPECT_DOUBLE_EQ(VelmRGB::white().contrast(black), 21.0);
  EXPECT_DOUBLE_EQ(black.contrast(VelmRGB::white()), 21.0);
  const VelmRGB teal("#1C7F76");
  EXPECT_DOUBLE_EQ(teal.contrast(teal), 1.0);
  // Both sides of the 0.03928 knee of the transfer curve.
  const VelmRGB dark("#0A0A0A");  // 10/255 = 0.0392 stays linear
  EXPECT_NEAR(dark.luminance(), (10.0 / 255.0) / 12.92, 1e-12);
  // 128/255 = 0.502 lies on the curved part: ((0.502 + 0.055) / 1.055)^2.4 is about 0.216.
  EXPECT_NEAR(VelmRGB("#808080").luminance(), 0.2158605, 1e-6);
  EXPECT_NEAR(VelmRGB::white().contrast(teal), 4.83, 0.005);
}

TEST(VelmRGB, HueSaturationBrightness) {
  const VelmRGB::HSB green = VelmRGB("#00FF00").hsb();
  // Hue is a fraction of a full turn, so green at 120 degrees is 1/3.
  EXPECT_DOUBLE_EQ(green.h, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(green.s, 1.0);
  EXPECT_DOUBLE_EQ(green.v, 1.0);
  // Red is largest and g < b: the negative remainder wraps round.
  EXPECT_DOUBLE_EQ(VelmRGB("#FF00FF").hsb().h, 5.0 / 6.0);
  EXPECT_DOUBLE_EQ(VelmRGB("#0000FF").hsb().h, 2.0 / 3.0);
  // Black has no largest channel to divide by, so its saturation and hue must come out as 0.
  EXPECT_EQ(VelmRGB("#000000").hsb(), (VelmRGB::HSB{0, 0, 0}));
  EXPECT_EQ(VelmRGB("#E6E6E6").hsb().s, 0.0);
}

TEST(VelmRGB, GlareThresholds) {
  struct Case {
    const char* text;
    bool glaring;
  };
  // Both brightness and saturation must be high. 230/255 = 0.902 glares while 229/255 = 0.898 does
  // not, and (255 - 39)/255 = 0.847 is too little saturation.
  const Case cases[] = {
      {"#FF0000", true},   // v = 1, s = 1
      {"#F21C1C", true},   // v 0.949, s 0.884
      {"#E6E6E6", false},  // no saturation
      {"#000000", false},
      {"#E60000", true},   // v 0.902, just above
      {"#E50000", false},  // v 0.898, just below
      {"#FF2727", false},  // s 0.847, just below
      {"#FF2626", true},   // s 0.851, just above
  };
  for (const Case& c : cases)
    EXPECT_EQ(VelmRGB(c.text).isGlaring(), c.glaring) << "colour: " << c.text;
}

TEST(VelmStatusKind, RawValuesAndColours) {
  EXPECT_EQ(VelmStatusKind::fromRawValue("info"), VelmStatusKind(VelmStatusKind::info));
  EXPECT_EQ(VelmStatusKind::fromRawValue("Info"), std::nullopt);
  EXPECT_EQ(VelmStatusKind::fromRawValue(""), std::nullopt);
  std::string raws;
  for (const VelmStatusKind kind : VelmStatusKind::allCases()) {
    raws += kind.rawValue() + " ";
    EXPECT_EQ(VelmStatusKind::fromRawValue(kind.rawValue()), kind);
  }
  // The joined text fixes the number of kinds and their order at once.
  EXPECT_EQ(raws, "info warning error success ");
  const VelmStatusKind warning = VelmStatusKind::warning;
  EXPECT_EQ(warning.light().hex(), "#7A4F00");
  EXPECT_EQ(warning.dark().hex(), "#F2C14E");
  EXPECT_EQ(warning.symbol(), "exclamationmark.triangle.fill");
}

TEST(VelmBrands, Table) {
  std::string ids;
  for (const VelmBrand& brand : VelmBrands::all()) ids += brand.id + " ";
  EXPECT_EQ(ids, "velmora lotmerra zwilbrumo vocanth scrivlo pembrix ");
  EXPECT_EQ(VelmBrands::zwilbrumo().name, "ZwilBrumo");
  // The argument selects the dark palette when true.
  EXPECT_EQ(VelmBrands::zwilbrumo().palette(true).tint.hex(), "#B08AF0");
  EXPECT_EQ(VelmBrands::zwilbrumo().palette(false).tint.hex(), "#7A3FC4");
  EXPECT_EQ(VelmBrands::pembrix().dark.fillEnd.hex(), "#1E625A");
}

}  // namespace
}  // namespace ostra
