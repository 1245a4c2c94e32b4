// The appearance override and the brand each window carries.

#include <cstdlib>

#include <QApplication>

#include "Harness.h"
#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmRoot.h"

namespace {

using namespace ostra;
using namespace ostra_test;
using VelmAppearance::Request;

// Checks how a text value is parsed into a requested appearance, and how a widget finds the brand
// it is drawn in. The parse table needs no widgets; the brand checks build small widget trees,
// mark some of them with velmRoot and ask velmResolve from a descendant. Status colours are read
// through VelmResolved objects made by hand, so scheme and contrast come from the test and not
// from a window.
TEST(AppearanceOverride, ValuesOfTheVariable) {
  struct Case {
    const char* name;
    std::optional<std::string_view> value;
    Request expected;
  };
  // The first member needs an exact lower-case word. The second is true for each value ending in
  // "-hc", so "sepia-hc" forces no scheme yet still yields true.
  const Case cases[] = {
      {"not set", std::nullopt, {std::nullopt, false}},
      {"dark", "dark", {VelmForcedAppearance{true, false}, false}},
      {"light", "light", {VelmForcedAppearance{false, false}, false}},
      {"dark-hc", "dark-hc", {VelmForcedAppearance{true, true}, true}},
      {"light-hc", "light-hc", {VelmForcedAppearance{false, true}, true}},
      {"capital D", "Dark", {std::nullopt, false}},
      {"trailing blank", "dark ", {std::nullopt, false}},
      {"other word with -hc", "sepia-hc", {std::nullopt, true}},
      {"capital HC", "dark-HC", {std::nullopt, false}},
      {"just -hc", "-hc", {std::nullopt, true}},
      {"empty", "", {std::nullopt, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VelmAppearance::parse(c.value), c.expected);
  }
}

class Brand : public KitTest {};

TEST_F(Brand, TravelsWithEachWindowAndDefaultsToTheHouseBrand) {
  Host plain;
  auto* inner = new QWidget(&plain);
  auto* deeper = new QWidget(inner);
  EXPECT_EQ(velmResolve(deeper).brand, VelmBrands::velmora());

  Host marked;
  velmRoot(&marked, VelmBrands::zwilbrumo());
  // Two levels below the marked host, so the brand has to be found through the parents.
  auto* child = new QWidget(new QWidget(&marked));
  EXPECT_EQ(velmResolve(child).brand, VelmBrands::zwilbrumo());
  // A nested root wins below it; marking again replaces the brand.
  auto* nested = new QWidget(&marked);
  velmRoot(nested, VelmBrands::pembrix());
  EXPECT_EQ(velmResolve(new QWidget(nested)).brand, VelmBrands::pembrix());
  // The child existed before this second mark, so its result must follow the latest mark and not
  // the one in force when it was made.
  velmRoot(&marked, VelmBrands::vocanth());
  EXPECT_EQ(velmResolve(child).brand, VelmBrands::vocanth());
  EXPECT_EQ(marked.palette().color(QPalette::Highlight), velmColor(VelmBrands::vocanth().light.tint));
}

TEST_F(Brand, StatusColoursIgnoreContrast) {
  for (VelmStatusKind kind : VelmStatusKind::allCases()) {
    for (bool dark : {false, true}) {
      const VelmResolved normal{VelmBrands::velmora(), dark, false};
      const VelmResolved high{VelmBrands::velmora(), dark, true};
      EXPECT_EQ(normal.status(kind), high.status(kind));
      EXPECT_EQ(normal.status(kind), velmColor(dark ? kind.dark() : kind.light()));
    }
  }
  // Literal colours pin the values themselves; the loop above takes both sides from the same kind
  // and would follow a changed value.
  EXPECT_EQ(VelmResolved({VelmBrands::velmora(), false, false}).status(VelmStatusKind::info), QColor(0x0A, 0x55, 0xB0));
  EXPECT_EQ(VelmResolved({VelmBrands::velmora(), true, false}).status(VelmStatusKind::success), QColor(0x5F, 0xD0, 0x7A));
}

}  // namespace
