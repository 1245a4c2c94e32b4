// Checks that depend on the run's OSTRA_APPEARANCE and language (one CTest entry each).

#include <cstdlib>
#include <string>

#include <QApplication>

#include "Harness.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmLabel.h"
#include <QPushButton>
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmStepRow.h"
#include "OstraUI/VelmSteps.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Checks the kit against the environment the process was started with: OSTRA_APPEARANCE for
// scheme, contrast and fills, LANGUAGE for the kit's own words. A run has one value of each, so
// the tests look up the expectations for that value in a table, and the appearance test skips
// itself when the table has no such row. It feeds made-up desktop settings to the shared
// VelmEnvironment and resets them at the end. An unset variable reads as an empty string, since a
// std::string must not be built from null.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

TEST(ForcedAppearance, TheVariableSetsSchemeContrastAndFills) {
  struct Case {
    const char* value;
    bool forcesAppearance;
    bool dark;
    bool highContrast;     // the scheme's contrast
    bool kitHighContrast;  // solid fills
  };
  // The last two rows are the odd ones. "Dark" differs in case from "dark" and so forces nothing.
  // "sepia-hc" names no known scheme, so it forces no appearance, yet its ending alone still makes
  // the fills solid.
  const Case cases[] = {{"light", true, false, false, false},   {"dark", true, true, false, false},
                        {"light-hc", true, false, true, true},  {"dark-hc", true, true, true, true},
                        {"Dark", false, false, false, false},   {"sepia-hc", false, false, false, true}};
  const std::string value = variable("OSTRA_APPEARANCE");
  const Case* c = nullptr;
  for (const Case& k : cases)
    if (value == k.value) c = &k;
  // The skip leaves the test, so c is not null from here on.
  if (!c) GTEST_SKIP() << "runs with OSTRA_APPEARANCE set to a value of the table";

  VelmAppearance::applyOverride();
  VelmAppearance::applyOverride();  // again: nothing changes
  VelmEnvironment& environment = VelmEnvironment::instance();
  EXPECT_EQ(environment.forcedAppearance().has_value(), c->forcesAppearance);
  const VelmPalette& p = VelmBrands::velmora().palette(c->dark);
  // The desktop's scheme does not matter while an appearance is forced; its raised contrast
  // always does: with it every fill is solid, whatever the variable says.
  for (bool desktopContrast : {false, true}) {
    SCOPED_TRACE(desktopContrast ? "desktop contrast raised" : "desktop contrast standard");
    // When a scheme is forced the desktop is given the opposite one, so a match can only come from
    // the variable. Otherwise the desktop's own scheme has to come through.
    environment.setSystemAppearance(
        {c->forcesAppearance ? !c->dark : c->dark, desktopContrast, false});
    // The "-hc" of an unknown scheme does not count here: for "sepia-hc" on a standard desktop the
    // contrast stays normal while the fills are solid.
    const bool raised = c->highContrast || desktopContrast;
    EXPECT_EQ(environment.dark(), c->dark);
    EXPECT_EQ(environment.contrastIncreased(), raised);
    // Follows the variable alone, so it is the same in both passes of the loop.
    EXPECT_EQ(VelmAppearance::forcedHighContrast(), c->kitHighContrast);
    const VelmSemanticColors semantic = VelmSemanticColors::of(c->dark, raised);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), semantic.window);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), semantic.primary);

    Host host;
    auto* button = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
    button->setGeometry(0, 0, 200, 34);
    const QImage image = grabImage(button);
    if (c->kitHighContrast || desktopContrast) {
      // The two samples lie 12 in from either end of the 200 wide button, at half its height of
      // 34, away from the centred title. A solid fill has the same colour at both.
      EXPECT_TRUE(colorNear(image.pixelColor(12, 17), velmColor(p.fillEnd)));
      EXPECT_TRUE(colorNear(image.pixelColor(188, 17), velmColor(p.fillEnd)));
    } else {
      EXPECT_FALSE(
          colorNear(image.pixelColor(12, 17), image.pixelColor(188, 17), 8));  // a gradient
    }
  }
  // The environment outlives this test, so the made-up desktop must not stay behind for the next
  // one.
  environment.setSystemAppearance({});
}

TEST(Language, KitWordsFollowTheInterfaceLanguage) {
  // A prefix test: "vi", "vi_VN" and "vi:en" count as Vietnamese, "en:vi" does not.
  const bool vi = variable("LANGUAGE").rfind("vi", 0) == 0;
  // Stops here on a mismatch, because every expectation below picks its language by vi.
  ASSERT_EQ(ostraIsVietnamese(), vi);
  struct Case {
    VelmStatusKind kind;
    const char* english;
    const char* vietnamese;
  };
  const Case words[] = {{VelmStatusKind::info, "Info", "Thông tin"},
                        {VelmStatusKind::warning, "Warning", "Chú ý"},
                        {VelmStatusKind::error, "Error", "Lỗi"},
                        {VelmStatusKind::success, "Done", "Xong"}};
  for (const Case& w : words)
    EXPECT_EQ(VelmBanner::kindWord(w.kind), QString::fromUtf8(vi ? w.vietnamese : w.english));

  Host host({700, 300});
  VelmSteps list({VelmStep{.id = "a",
                           .title = QStringLiteral("Connect"),
                           .done = true,
                           .actionTitle = QStringLiteral("Go"),
                           .why = QStringLiteral("x")},
                  VelmStep{.id = "b",
                           .title = QStringLiteral("Photos"),
                           .actionTitle = QStringLiteral("Go"),
                           .optional = true}},
                 &host);
  VelmStepRow* done = list.row("a");
  VelmStepRow* optional = list.row("b");
  EXPECT_EQ(done->doneLabel()->text(), QString::fromUtf8(vi ? "Xong" : "Done"));
  EXPECT_EQ(done->whyButton()->text(), QString::fromUtf8(vi ? "Vì sao?" : "Why?"));
  EXPECT_EQ(optional->titleLabel()->text(), QString::fromUtf8(vi ? "Photos · tuỳ chọn" : "Photos · optional"));
  // The spoken number counts from 1, so the first step is 1. The state is added only for the
  // finished step, and the "optional" suffix of the visible title is not spoken.
  EXPECT_EQ(done->accessibleLabel(), QString::fromUtf8(vi ? "Bước 1: Connect — đã xong" : "Step 1: Connect — done"));
  EXPECT_EQ(optional->accessibleLabel(), QString::fromUtf8(vi ? "Bước 2: Photos" : "Step 2: Photos"));
}

}  // namespace
