// The harness renders real glyphs: a missing font would turn every text into empty boxes.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include "Harness.h"
#include "OstraUI/VelmFonts.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Takes the metrics from velmFont for every style rather than from the application font alone,
// since a style's weight or size could resolve to another font that lacks some Vietnamese letters.
TEST(Fonts, FixedFontHasEveryGlyphOfTheKitsTexts) {
  const QFontInfo info(QApplication::font());
  EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans")) << "install fonts-dejavu-core";
  const QString texts[] = {QStringLiteral("Info Warning Error Done Why? optional Step 2: done"),
                           QStringLiteral("Thông tin Chú ý Lỗi Xong Vì sao? tuỳ chọn Bước 2: đã xong"),
                           QStringLiteral(" · — …")};
  for (VelmTextStyle style : {VelmTextStyle::body, VelmTextStyle::callout, VelmTextStyle::headline,
                              VelmTextStyle::title2, VelmTextStyle::title3}) {
    const QFontMetrics metrics(velmFont(style));
    // inFont takes one QChar, a single UTF-16 unit, so a text added here with a character above
    // U+FFFF would be checked as two halves.
    for (const QString& text : texts)
      for (QChar c : text) EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << static_cast<unsigned>(c.unicode());
  }
}

// The far bottom-right pixel serves as the background, so the text must stay short enough to leave
// it blank; the tolerance of 40 keeps faint antialiased fringes out of the count.
TEST(Fonts, TextRendersAsInk) {
  Host host({300, 40});
  auto* label = new QLabel(QStringLiteral("Bước 2: đã xong"), &host);
  label->setGeometry(0, 0, 300, 40);
  const QImage image = grabImage(label);
  const QColor background = image.pixelColor(299, 39);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += !colorNear(image.pixelColor(x, y), background, 40);
  EXPECT_GT(ink, 100);
}

}  // namespace
