// Every symbol shows without an icon theme, and a theme's icon is used when it has one.

#include <filesystem>
#include <set>

#include <QIcon>
#include <QPainter>

#include "Harness.h"
#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmSymbols.h"
#include "support/TempHome.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Each name may appear only once, as the test below treats two identical drawings as a failure.
const char* const kSymbols[] = {
    "checkmark", "circle", "checkmark.circle.fill", "info.circle.fill", "info.circle",
    "exclamationmark.triangle.fill", "exclamationmark.triangle", "xmark.octagon.fill", "xmark.circle.fill",
    "checkmark.seal.fill", "checkmark.seal", "folder", "folder.fill", "trash", "magnifyingglass", "eye",
    "doc.text", "photo.on.rectangle.angled", "icloud", "hammer", "lock.shield", "arrow.counterclockwise",
    "arrow.down.circle", "arrow.uturn.backward.circle", "menubar.dock.rectangle"};

// Starts from a fully transparent image, so alpha alone tells what the symbol covered, whatever
// its colour.
QImage render(const char* symbol, const QColor& color) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  VelmSymbols::paint(painter, QRectF(0, 0, 32, 32), symbol, color);
  return image;
}

// Counts pixels more than half opaque, which leaves out the faint outer part of antialiased edges.
int painted(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
  return n;
}

// Of the 1024 pixels, more than 30 and fewer than 768 must be covered. The raw bytes of every
// image go into a set, where a failed insert means that two symbols look exactly alike.
TEST(Symbols, EveryKnownSymbolIsMappedAndDrawnDistinctly) {
  std::set<QByteArray> seen;
  for (const char* symbol : kSymbols) {
    SCOPED_TRACE(symbol);
    EXPECT_FALSE(VelmSymbols::themeName(symbol).isEmpty());
    EXPECT_TRUE(VelmSymbols::isDrawn(symbol));
    const QImage image = render(symbol, Qt::black);
    const int n = painted(image);
    EXPECT_GT(n, 30);          // something to see
    EXPECT_LT(n, 32 * 32 * 3 / 4);  // and not a solid block
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    EXPECT_TRUE(seen.insert(bytes).second) << "drawn like another symbol";
  }
  // The status kinds' symbols are among them.
  for (VelmStatusKind kind : VelmStatusKind::allCases()) EXPECT_TRUE(VelmSymbols::isDrawn(kind.symbol()));
}

TEST(Symbols, PaintedInTheAskedColour) {
  const QImage image = render("checkmark.circle.fill", QColor(0x7A, 0x3F, 0xC4));
  // This point is near the circle's left side, clear of the checkmark in its middle; the corner at
  // (0, 0) lies outside the circle and must stay transparent.
  EXPECT_TRUE(colorNear(image.pixelColor(4, 16), QColor(0x7A, 0x3F, 0xC4)));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

// An unknown name has no theme icon to look up, yet painting it must still leave a visible mark
// instead of an empty space.
TEST(Symbols, UnknownNameStillShowsSomething) {
  EXPECT_TRUE(VelmSymbols::themeName("no.such.symbol").isEmpty());
  EXPECT_GT(painted(render("no.such.symbol", Qt::black)), 30);
}

TEST(Symbols, ThemeIconIsUsedAndRecoloured) {
  // A real icon theme on disk with one icon: a solid square.
  testing_support::TempHome home;
  const std::filesystem::path theme = home.root() / "icons" / "kittest";
  std::filesystem::create_directories(theme / "32x32" / "actions");
  testing_support::writeFile(theme / "index.theme",
                             "[Icon Theme]\nName=kittest\nDirectories=32x32/actions\n\n"
                             "[32x32/actions]\nSize=32\nType=Fixed\n");
  QImage square(32, 32, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  // The temporary painter is destroyed at the end of this statement, so the drawing is finished
  // before the image is saved.
  QPainter(&square).fillRect(8, 8, 16, 16, Qt::red);
  ASSERT_TRUE(square.save(QString::fromStdString((theme / "32x32/actions/user-trash-symbolic.png").string())));

  // The icon theme is global to the process, so it is saved here and put back right after the two
  // renders. The checks wait until then, and an early exit added in between would leave the test
  // theme active for later tests.
  const QStringList oldPaths = QIcon::themeSearchPaths();
  const QString oldName = QIcon::themeName();
  QIcon::setThemeSearchPaths({QString::fromStdString((home.root() / "icons").string())});
  QIcon::setThemeName(QStringLiteral("kittest"));
  const QImage fromTheme = render("trash", Qt::blue);
  const QImage drawn = render("folder", Qt::blue);  // not in the theme: our drawing
  QIcon::setThemeSearchPaths(oldPaths);
  QIcon::setThemeName(oldName);

  EXPECT_TRUE(colorNear(fromTheme.pixelColor(16, 16), Qt::blue));  // the theme's shape, our colour
  EXPECT_EQ(qAlpha(fromTheme.pixel(4, 4)), 0);
  // The square covers 8 to 23 both ways, so exactly 256 opaque pixels show that the 32 pixel icon
  // was painted at its own size, neither scaled nor shifted off the canvas.
  EXPECT_EQ(painted(fromTheme), 16 * 16);
  // The second folder is rendered under the restored theme; equal images show that the test theme,
  // having no such icon, had no influence on the first.
  EXPECT_EQ(drawn, render("folder", Qt::blue));
}

}  // namespace
