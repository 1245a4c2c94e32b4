// Sampled pixels of the kit's fills, washes, borders and ring ends against the colour tokens.

#include <cmath>
#include <cstdlib>

#include <QTest>
#include <QVBoxLayout>

#include "Harness.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRing.h"
#include "OstraUI/VelmRoot.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Draws widgets of the kit into images and compares single pixels with colours worked out here
// from the brand palettes and semantic colours. A test typically sets scheme and contrast with
// setSystem, builds a Host, marks it with a brand where needed, grabs the widget and samples
// points whose colour follows from its geometry. Translucent layers are computed in painting
// order: a colour gets its opacity, is blended over what lies beneath, and the result is the
// ground for the next layer. gradientAt supplies the expected diagonal fill, and colorNear decides
// whether two colours match within a tolerance.
QColor token(const char* hex) { return velmColor(VelmRGB(hex)); }

// The colour of the kit's diagonal fill of `bounds` at the centre of pixel `p`.
QColor gradientAt(const VelmRGB& start, const VelmRGB& end, QRectF bounds, QPoint p) {
  // The position along the fill is the projection of the pixel onto the diagonal, divided by the
  // diagonal's squared length. For 200 by 34 and pixel (12, 17), v is (12.5, 17.5), so t = (2500 +
  // 595) / 41156, about 0.075: mostly the start colour. QRectF's bottomRight is the true corner,
  // with no one-pixel offset as in QRect.
  const QPointF d = bounds.bottomRight() - bounds.topLeft();
  const QPointF v = QPointF(p) + QPointF(0.5, 0.5) - bounds.topLeft();
  // The clamp matters only for points outside the bounds, which take the nearer end colour. Bounds
  // of zero size would divide by zero, so callers must pass a real area.
  const double t = std::clamp((v.x() * d.x() + v.y() * d.y()) / (d.x() * d.x() + d.y() * d.y()), 0.0, 1.0);
  const auto mix = [t](double a, double b) { return static_cast<float>(a + (b - a) * t); };
  return QColor::fromRgbF(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b));
}

class Colours : public KitTest {};

TEST_F(Colours, PrimaryButtonFillFollowsBrandSchemeAndContrast) {
  // A null brand stands for a host that is never marked and must look like the house brand. The
  // cast gives both list elements the same type, without which the loop's list would not compile.
  for (const VelmBrand* brand : {static_cast<const VelmBrand*>(nullptr), &VelmBrands::zwilbrumo()}) {
    for (const Look& look : kLooks) {
      SCOPED_TRACE(std::string(look.name) + (brand ? " zwilbrumo" : " house brand"));
      setSystem(look.dark, look.highContrast);
      Host host;
      if (brand) velmRoot(&host, *brand);
      auto* button = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
      button->setGeometry(10, 10, 200, 34);
      const QImage image = grabImage(button);
      const VelmPalette& p = (brand ? *brand : VelmBrands::velmora()).palette(look.dark);
      const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
      // In the button's own coordinates, as the grabbed image is: the button's place at (10, 10)
      // in the host plays no part.
      const QRectF bounds(0, 0, 200, 34);
      // The points cover both ends of the fill: t is about 0.075 and 0.155 for the first two, 0.85
      // and 0.93 for the last two. A fill that ran the wrong way or stayed flat would miss some of
      // them.
      for (QPoint at : {QPoint(12, 17), QPoint(30, 8), QPoint(170, 26), QPoint(188, 17)}) {
        const QColor expected = look.highContrast ? velmColor(p.fillEnd)
                                                  : gradientAt(p.fillStart, p.fillEnd, bounds, at);
        EXPECT_TRUE(colorNear(image.pixelColor(at), expected)) << "at " << at.x() << "," << at.y();
      }
      // High contrast: a 1-point border of the primary colour at 0.6 inside the edge.
      const QColor edge = image.pixelColor(0, 17);
      // The same edge pixel serves both cases. With normal contrast it must show the plain fill,
      // which proves that the border is absent there.
      if (look.highContrast)
        EXPECT_TRUE(colorNear(edge, blend(velmWithOpacity(c.primary, 0.6), velmColor(p.fillEnd))));
      else
        EXPECT_TRUE(colorNear(edge, gradientAt(p.fillStart, p.fillEnd, bounds, {0, 17})));
    }
  }
}

TEST_F(Colours, HouseBrandLightFillRunsFromTealToBlue) {
  Host host;
  auto* button = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
  button->setGeometry(0, 0, 300, 34);
  const QImage image = grabImage(button);
  // Near the ends of the diagonal the fill is within a few steps of the two tokens.
  EXPECT_TRUE(colorNear(image.pixelColor(3, 12), token("#1C7F76"), 6));
  EXPECT_TRUE(colorNear(image.pixelColor(296, 22), token("#2F62B8"), 6));
}

TEST_F(Colours, DisabledAndPressedButtons) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
    Host host;
    auto* disabled = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
    disabled->setGeometry(10, 10, 200, 34);
    disabled->setEnabled(false);
    // The disabled fill is a wash of the secondary colour over the window, with no trace of the
    // brand or the gradient.
    EXPECT_TRUE(colorNear(grabImage(disabled).pixelColor(12, 17),
                          blend(velmWithOpacity(c.secondary, 0.18), c.window)));

    // Inside a disabled container, without a reason of its own, it looks the same.
    auto* box = new QWidget(&host);
    box->setGeometry(0, 100, 300, 60);
    auto* inner = new VelmPrimaryPushButton(QStringLiteral("Go"), box);
    inner->setGeometry(10, 10, 200, 34);
    // Only the container is disabled; Qt passes that state on to the button, whose own setEnabled
    // was not called.
    box->setEnabled(false);
    EXPECT_TRUE(colorNear(grabImage(inner).pixelColor(12, 17),
                          blend(velmWithOpacity(c.secondary, 0.18), c.window)));

    auto* pressed = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
    pressed->setGeometry(10, 200, 200, 34);
    host.show();
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, QPoint(100, 17));
    // The press is left open so that the button can be grabbed while down. If it did not register,
    // the colour check below would look at an ordinary button, hence the assertion.
    ASSERT_TRUE(pressed->isDown());
    const VelmPalette& p = VelmBrands::velmora().palette(look.dark);
    const QColor fill = look.highContrast ? velmColor(p.fillEnd)
                                          : gradientAt(p.fillStart, p.fillEnd, QRectF(0, 0, 200, 34), {12, 17});
    // The pressed look is the whole fill at 0.85 opacity, so 15 percent of the window colour shows
    // through. In normal contrast the gradient colour has to be worked out for this pixel before
    // the opacity is applied.
    EXPECT_TRUE(colorNear(grabImage(pressed).pixelColor(12, 17),
                          blend(velmWithOpacity(fill, 0.85), c.window)));
    // Ends the press before the host and its buttons are destroyed at the end of this round.
    QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, QPoint(100, 17));
  }
}

TEST_F(Colours, CardWashBorderAndMark) {
  for (const Look& look : kLooks) {
    for (bool selected : {false, true}) {
      SCOPED_TRACE(std::string(look.name) + (selected ? " selected" : " unselected"));
      setSystem(look.dark, look.highContrast);
      const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
      Host host;
      velmRoot(&host, VelmBrands::zwilbrumo());
      auto* card = new VelmCard(QStringLiteral("Downloads"), std::nullopt, "folder",
                                VelmCardLayout::across, &host);
      card->setSelected(selected);
      card->setGeometry(10, 10, 300, 80);
      const QImage image = grabImage(card);
      const QColor tint = velmColor(VelmBrands::zwilbrumo().palette(look.dark).tint);
      // Two layers: the control background at 0.8 over the window, then for a selected card the
      // tint at 0.12 over that result. Blending the tint straight over the window would give a
      // different colour.
      const QColor surface = blend(velmWithOpacity(c.controlBackground, 0.8), c.window);
      const QColor inside = selected ? blend(velmWithOpacity(tint, 0.12), surface) : surface;
      EXPECT_TRUE(colorNear(image.pixelColor(150, 70), inside));
      if (selected) {
        EXPECT_TRUE(colorNear(image.pixelColor(150, 1), tint));  // 2.5 wide: rows 0 and 1 solid
        EXPECT_TRUE(colorNear(image.pixelColor(0, 40), tint));
      } else {
        const double strength = look.highContrast ? 0.7 : 0.22;
        // The hairline is translucent, so it is blended over the card's inside colour and not over
        // the window. High contrast only raises its strength from 0.22 to 0.7; its width stays the
        // same, as the next check shows.
        EXPECT_TRUE(colorNear(image.pixelColor(150, 0), blend(velmWithOpacity(c.secondary, strength), inside)));
        EXPECT_TRUE(colorNear(image.pixelColor(150, 1), inside));  // a hairline only
      }
      // The corner mark: a filled tint disc when selected, an empty circle otherwise.
      const QRectF mark = card->markRect();
      // A point 1.5 in from the mark's left end at mid height, so it falls on the outline of the
      // circle as well as in the filled disc. A curved, antialiased edge may cover the pixel only
      // in part, hence the tolerance of 30.
      const QPoint rim(static_cast<int>(mark.left() + 1.5), static_cast<int>(mark.center().y()));
      if (selected) {
        EXPECT_TRUE(colorNear(image.pixelColor(rim), tint, 30));
      } else {
        const double strength = look.highContrast ? 0.8 : 0.4;
        EXPECT_TRUE(colorNear(image.pixelColor(rim), blend(velmWithOpacity(c.secondary, strength), inside), 30));
        // The centre is what tells an empty circle from a disc, since the rim is coloured in both
        // states.
        EXPECT_TRUE(colorNear(image.pixelColor(mark.center().toPoint()), inside));
      }
    }
  }
}

TEST_F(Colours, CardTextsAreInkedInTheirStyles) {
  // The label's own pixels: a label inside a button paints with the button's text role, so the
  // palette value alone proves nothing.
  for (const Look& look : kLooks) {
    for (bool selected : {false, true}) {
      for (bool vertical : {false, true}) {
        SCOPED_TRACE(std::string(look.name) + (selected ? " selected" : " unselected") +
                     (vertical ? " vertical" : " across"));
        setSystem(look.dark, look.highContrast);
        const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
        Host host({400, 200});
        velmRoot(&host, VelmBrands::zwilbrumo());
        auto* card = new VelmCard(
            QStringLiteral("Downloads"), QStringLiteral("Nothing old in here"), "folder",
            vertical ? VelmCardLayout::stacked : VelmCardLayout::across, &host);
        card->setSelected(selected);
        card->setGeometry(10, 10, vertical ? 200 : 320, vertical ? 150 : 80);
        host.show();
        const QImage image = grabImage(card);
        const QColor tint = velmColor(VelmBrands::zwilbrumo().palette(look.dark).tint);
        const QColor surface = blend(velmWithOpacity(c.controlBackground, 0.8), c.window);
        const QColor inside = selected ? blend(velmWithOpacity(tint, 0.12), surface) : surface;
        // A selected card or high contrast lifts the subtitle to the primary colour at 0.85;
        // otherwise it is the secondary colour, compared without blending.
        const QColor subtitle = selected || look.highContrast
                                    ? blend(velmWithOpacity(c.primary, 0.85), inside)
                                    : c.secondary;
        // The label's geometry is relative to its parent, so it fits the card's image only while
        // the label is a direct child of the card. The inside colour is the ground from which the
        // ink is told apart.
        const QColor subtitleInk = strongestInk(image, inside, card->subtitleLabel()->geometry());
        EXPECT_TRUE(colorNear(subtitleInk, subtitle, 10));
        // Guards against the subtitle falling back to the button's text colour, which could pass
        // unnoticed if only the title were checked.
        if (!selected && !look.highContrast) {
          EXPECT_FALSE(colorNear(subtitleInk, c.primary, 30));
        }
        EXPECT_TRUE(
            colorNear(strongestInk(image, inside, card->titleLabel()->geometry()), c.primary, 10));
      }
    }
  }
}

TEST_F(Colours, SurfaceIsOpaqueWithReducedTransparency) {
  Host host;
  auto* card = new VelmCard(QStringLiteral("Desktop"), std::nullopt, "folder",
                            VelmCardLayout::across, &host);
  card->setGeometry(10, 10, 300, 80);
  VelmEnvironment::instance().setReduceTransparency(true);
  const QImage opaque = grabImage(card);
  // Drawn from the same card, so only the setting differs between the two images. VelmEnvironment
  // is a shared instance, and this order also leaves it at false when the test ends.
  VelmEnvironment::instance().setReduceTransparency(false);
  const QImage material = grabImage(card);
  const VelmSemanticColors c = VelmSemanticColors::of(false, false);
  EXPECT_TRUE(colorNear(opaque.pixelColor(150, 70), c.controlBackground));
  EXPECT_TRUE(colorNear(material.pixelColor(150, 70), blend(velmWithOpacity(c.controlBackground, 0.8), c.window)));
}

TEST_F(Colours, RingEndsAndTrack) {
  struct Case {
    double progress;
    bool dark;
    bool highContrast;
  };
  // 1.2 goes past a full ring and must look like 1.0; 0.0 is an empty ring. Both go through the
  // same checks as the ordinary values.
  const Case cases[] = {{1.0, false, false}, {1.0, true, false}, {1.0, false, true},
                        {1.0, true, true},   {1.2, false, false}, {0.0, false, false},
                        {0.25, false, false}, {0.25, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE("progress " + std::to_string(k.progress) + (k.dark ? " dark" : " light") +
                 (k.highContrast ? " high contrast" : ""));
    setSystem(k.dark, k.highContrast);
    const VelmSemanticColors c = VelmSemanticColors::of(k.dark, k.highContrast);
    Host host;
    velmRoot(&host, VelmBrands::zwilbrumo());
    auto* ring = new VelmRing(k.progress, 128, 12, nullptr, &host);
    ring->move(10, 10);
    const QImage image = grabImage(ring);
    const VelmPalette& p = VelmBrands::zwilbrumo().palette(k.dark);
    // With high contrast start and end are the same colour, so there the checks below tell the
    // stroke from the track but say nothing about the gradient.
    const QColor start = velmColor(k.highContrast ? p.fillEnd : p.fillStart);
    const QColor end = velmColor(p.fillEnd);
    const QColor track = blend(velmWithOpacity(c.secondary, 0.18), c.window);
    // The strokes are centred on the circle 128 across: the widget is 140 square, the circle's
    // centre at (70, 70), each stroke 6 to either side of it, reaching the widget's edges.
    ASSERT_EQ(ring->size(), QSize(140, 140));
    // The middle of the stroke at twelve o'clock: the centre 70 less the radius 64. The bottom and
    // left samples follow in the same way, 70 + 64 = 134 and 70 - 64 = 6.
    const QColor top = image.pixelColor(70, 6);
    EXPECT_TRUE(colorNear(top, start));  // at 0 a dot-sized arc still marks the top
    const QColor bottom = image.pixelColor(70, 134);
    const QColor left = image.pixelColor(6, 70);
    EXPECT_TRUE(colorNear(image.pixelColor(70, 0), start, 3));
    EXPECT_TRUE(colorNear(image.pixelColor(13, 70), c.window));  // just inside the track
    // On a full ring the end colour is found at the bottom, while the top shows the start colour
    // on both sides of twelve o'clock. A seam there would show at x = 66.
    if (k.progress >= 1) {
      EXPECT_TRUE(colorNear(bottom, end));
      EXPECT_TRUE(colorNear(image.pixelColor(66, 6), start, 3));  // the closing end meets the start
    } else {
      // The cases below 1 are 0 and 0.25, and neither arc gets as far as the bottom or the left,
      // so both points show bare track.
      EXPECT_TRUE(colorNear(bottom, track));
      EXPECT_TRUE(colorNear(left, track));
    }
    // The exact comparison is sound because 0.25 has an exact binary form and the value comes
    // unchanged from the table.
    if (k.progress == 0.25) {
      // A quarter runs clockwise from the top to three o'clock.
      EXPECT_FALSE(colorNear(image.pixelColor(110, 18), track, 10));
      // The mirror image of the point above, about 65 from the centre and so inside the stroke's
      // band of 58 to 70. An arc running anticlockwise would colour this one instead.
      EXPECT_TRUE(colorNear(image.pixelColor(30, 18), track));
    }
    EXPECT_TRUE(colorNear(image.pixelColor(70, 70), c.window));  // the middle stays clear
  }
}

TEST_F(Colours, BannerWashAndBorderPerKind) {
  for (const Look& look : kLooks) {
    for (VelmStatusKind kind : VelmStatusKind::allCases()) {
      SCOPED_TRACE(std::string(look.name) + " " + kind.rawValue());
      setSystem(look.dark, look.highContrast);
      const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
      Host host;
      auto* banner = new VelmBanner(kind, QStringLiteral("Title"), QStringLiteral("Detail"),
                                    std::nullopt, &host);
      banner->setGeometry(10, 10, 400, 70);
      const QImage image = grabImage(banner);
      // Status colours switch with the scheme only.
      const QColor status = velmColor(look.dark ? kind.dark() : kind.light());
      // The wash is the ground for the border as well: the border's 0.35 or 0.9 is blended over
      // it, not over the bare window.
      const QColor wash = blend(velmWithOpacity(status, 0.12), c.window);
      EXPECT_TRUE(colorNear(image.pixelColor(300, 60), wash));
      EXPECT_TRUE(colorNear(image.pixelColor(300, 0),
                            blend(velmWithOpacity(status, look.highContrast ? 0.9 : 0.35), wash)));
      // The kind's symbol is drawn in the status colour.
      bool symbolColour = false;
      // The symbol's shape is not known here, so one matching pixel in the 18 by 18 square from
      // (12, 12) is enough, and the search stops there.
      for (int y = 12; y < 30 && !symbolColour; ++y)
        for (int x = 12; x < 30 && !symbolColour; ++x)
          symbolColour = colorNear(image.pixelColor(x, y), status);
      EXPECT_TRUE(symbolColour);
    }
  }
}

TEST_F(Colours, LinksTakeTheTintOfTheBrandTheirWindowIsMarkedWith) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
    Host host;
    // Made before the window is marked, as a window's content usually is.
    auto* link = new OstraLink(QStringLiteral("Website"),
                               QUrl(QStringLiteral("https://example.org")), &host);
    // An empty QUrl stands for a link without a destination.
    auto* dead = new OstraLink(QStringLiteral("Website"), QUrl(), &host);
    link->setGeometry(10, 10, 200, 30);
    dead->setGeometry(10, 50, 200, 30);
    for (const VelmBrand* brand :
         {&VelmBrands::velmora(), &VelmBrands::zwilbrumo(), &VelmBrands::pembrix()}) {
      SCOPED_TRACE(brand->name);
      // The house brand comes first in the list and is tested on a host without a mark. The order
      // matters: once marked, the host no longer shows the default, and each later brand replaces
      // the one before.
      if (brand != &VelmBrands::velmora()) velmRoot(&host, *brand);
      EXPECT_TRUE(colorNear(strongestInk(grabImage(link), c.window),
                            velmColor(brand->palette(look.dark).tint)));
      // Without a destination a link is faint text, whatever the brand.
      EXPECT_TRUE(
          colorNear(strongestInk(grabImage(dead), c.window),
                    blend(velmWithOpacity(c.primary, look.highContrast ? 0.55 : 0.35), c.window)));
    }
  }
}

TEST_F(Colours, SchemeChangeRepaintsOpenWindowAtOnce) {
  Host host;
  velmRoot(&host, VelmBrands::zwilbrumo());
  auto* button = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
  button->setGeometry(10, 10, 200, 34);
  host.show();
  EXPECT_EQ(host.palette().color(QPalette::Highlight), token("#7A3FC4"));
  setSystem(true, false);
  // No widget is rebuilt or marked again between the two checks; the host's palette and that of
  // the button inside it must both have moved to the dark tint.
  EXPECT_EQ(host.palette().color(QPalette::Highlight), token("#B08AF0"));
  EXPECT_EQ(button->palette().color(QPalette::Highlight), token("#B08AF0"));
  const VelmPalette& dark = VelmBrands::zwilbrumo().dark;
  EXPECT_TRUE(colorNear(grabImage(button).pixelColor(12, 17),
                        gradientAt(dark.fillStart, dark.fillEnd, QRectF(0, 0, 200, 34), {12, 17})));
  // Only the contrast changes now, and the gradient has to give way to the flat end colour in the
  // same open window.
  setSystem(true, true);
  EXPECT_TRUE(colorNear(grabImage(button).pixelColor(12, 17), velmColor(dark.fillEnd)));
}

}  // namespace
