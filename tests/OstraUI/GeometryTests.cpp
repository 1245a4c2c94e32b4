// Sizes, paddings, disabled reasons and pressed states of the kit's widgets.

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include "Harness.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmIcons.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmSymbolView.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Tests in both unnamed namespaces below use this fixture, which works because unnamed namespaces
// within one source file are the same namespace.
class Geometry : public KitTest {};

// Width is the caption's advance plus 40. Height is the font's height plus 18 with a floor of 34,
// so a font height of 14 gives 34 rather than 32, while 20 gives 38. The empty title shows that
// the padding and the floor hold without any text.
TEST_F(Geometry, PrimaryButtonIsItsLabelPlusPaddingAndNeverBelow34) {
  struct Case {
    const char* title;
    std::optional<std::string> symbol;
  };
  const Case cases[] = {{"Go", std::nullopt}, {"Scan folders", std::nullopt}, {"Scan folders", "magnifyingglass"},
                        {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + (c.symbol ? " with symbol" : ""));
    Host host;
    auto* button = new VelmPrimaryPushButton(QString::fromUtf8(c.title), &host);
    button->setSymbol(c.symbol);
    // Measured with the button's own font, because its DemiBold weight can give wider advances
    // than the application's regular font.
    const QFontMetrics metrics(button->font());
    int label = metrics.horizontalAdvance(QString::fromUtf8(c.title));
    // A symbol takes the font's height plus 6: with a font height of 17 it adds 23 to the width,
    // before the 40 of padding.
    if (c.symbol) label += metrics.height() + 6;
    EXPECT_EQ(button->sizeHint().width(), label + 40);
    EXPECT_GE(button->sizeHint().height(), 34);
    EXPECT_EQ(button->sizeHint().height(), std::max(34, metrics.height() + 18));
    EXPECT_EQ(button->font().weight(), QFont::DemiBold);
  }
}

// The first layout has no margins, so full width means exactly the host's 500. The second keeps
// its default margins, which doesn't matter there: the button must stay at its size hint however
// much room the layout offers.
TEST_F(Geometry, FullWidthSpansTheOfferedWidth) {
  Host host({500, 200});
  auto* layout = new QHBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* wide = new VelmPrimaryButton(QStringLiteral("Go"), {.fullWidth = true}, &host);
  layout->addWidget(wide);
  host.show();
  EXPECT_EQ(wide->button()->width(), 500);

  Host other({500, 200});
  auto* otherLayout = new QHBoxLayout(&other);
  auto* narrow = new VelmPrimaryButton(QStringLiteral("Go"), {}, &other);
  otherLayout->addWidget(narrow);
  other.show();
  EXPECT_EQ(narrow->button()->width(), narrow->button()->sizeHint().width());
}

// Walks the three states of the optional reason: a text, an empty string and no value. Only the
// last enables the button and hides the line, so code that tests the string for emptiness instead
// of the optional for a value would break the middle state.
TEST_F(Geometry, DisabledReasonShowsBelowAndBlocksTheButton) {
  Host host;
  int pressed = 0;
  auto* button = new VelmPrimaryButton(
      QStringLiteral("Move to Trash"),
      {.systemImage = "trash", .disabledReason = QStringLiteral("Tick a file first.")}, &host);
  QObject::connect(button, &VelmPrimaryButton::clicked, [&] { ++pressed; });
  button->button()->setObjectName(QStringLiteral("trash"));
  // The host has no layout, so the button must be sized by hand before the positions of its parts
  // can be compared.
  button->adjustSize();
  host.show();
  EXPECT_FALSE(button->button()->isEnabled());
  EXPECT_TRUE(button->reasonLabel()->isVisible());
  EXPECT_EQ(button->reasonLabel()->text(), QStringLiteral("Tick a file first."));
  EXPECT_EQ(button->reasonLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a button covering
  // rows 0 to 33 and a label starting at row 40 leave 40 - 33 - 1 = 6 free rows.
  EXPECT_EQ(button->reasonLabel()->geometry().top() - button->button()->geometry().bottom() - 1,
            VelmPrimaryButton::kSpacing);
  clickByObjectName(&host, QStringLiteral("trash"));
  EXPECT_EQ(pressed, 0);

  // An empty reason disables too, and shows an empty line.
  button->setDisabledReason(QString());
  EXPECT_FALSE(button->button()->isEnabled());
  EXPECT_TRUE(button->reasonLabel()->isVisible());

  button->setDisabledReason(std::nullopt);
  EXPECT_TRUE(button->button()->isEnabled());
  EXPECT_FALSE(button->reasonLabel()->isVisible());
  // The same click that counted for nothing above now counts once, which shows that the earlier
  // zero came from the disabled state and not from a click that missed.
  clickByObjectName(&host, QStringLiteral("trash"));
  EXPECT_EQ(pressed, 1);
}

TEST_F(Geometry, WholeRoundedShapeTakesThePressButNotItsCorners) {
  Host host;
  int pressed = 0;
  auto* button = new VelmPrimaryPushButton(QStringLiteral("Go"), &host);
  QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
  button->setGeometry(10, 10, 200, 34);
  host.show();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 17));  // padding, left edge
  EXPECT_EQ(pressed, 1);
  // The point is within the widget's rectangle, so the button itself must reject it by its shape.
  // With a corner radius of 8, for instance, (1, 1) lies about 9.9 from the corner's centre and so
  // outside the curve.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));  // outside the corner
  EXPECT_EQ(pressed, 1);
}

// Both measures are proportions of the side: 44 * 0.46 = 20.24 for the symbol and 44 * 0.26 =
// 11.44 for the corner radius.
TEST_F(Geometry, BadgeScalesSymbolAndCorners) {
  Host host;
  auto* badge = new VelmBadgeIcon("checkmark.seal.fill", 44, &host);
  EXPECT_EQ(badge->size(), QSize(44, 44));
  EXPECT_DOUBLE_EQ(badge->symbolSize(), 20.24);
  EXPECT_DOUBLE_EQ(badge->cornerRadius(), 11.44);
  // The symbol is white on the fill, centred.
  const QImage image = grabImage(badge);
  // The symbol spans about 10 pixels either side of the centre at 22, so rows 13 and 31 lie just
  // inside its top and bottom. One white hit is enough, as the shape need not cover both; column 3
  // is well outside it and must show the fill.
  EXPECT_TRUE(colorNear(image.pixelColor(22, 13), Qt::white, 60) ||
              colorNear(image.pixelColor(22, 31), Qt::white, 60));
  EXPECT_FALSE(colorNear(image.pixelColor(3, 22), Qt::white, 60));
}

TEST_F(Geometry, HeroShowsTheIconItsFieldsAskFor) {
  struct Case {
    const char* name;
    std::optional<QString> subtitle;
    std::optional<std::string> symbol;
    bool appIcon;
    const char* iconClass;  // null: no icon
  };
  // The first case sets both a symbol and the app icon, which is what proves the precedence; the
  // last sets neither and must create no icon widget at all.
  const Case cases[] = {
      {"app icon wins over a symbol", QStringLiteral("Sub"), "trash", true, "ostra::VelmAppIcon"},
      {"symbol badge", std::nullopt, "trash", false, "ostra::VelmBadgeIcon"},
      {"texts only", QStringLiteral("Sub"), std::nullopt, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    auto* hero = new VelmHero(QStringLiteral("Title"), c.subtitle,
                              {.systemImage = c.symbol, .appIcon = c.appIcon, .size = 56}, &host);
    if (c.iconClass) {
      ASSERT_NE(hero->icon(), nullptr);
      // className() gives the most derived class that has its own meta-object, namespace included,
      // so the expected names must be fully qualified.
      EXPECT_STREQ(hero->icon()->metaObject()->className(), c.iconClass);
      EXPECT_EQ(hero->icon()->size(), QSize(56, 56));
    } else {
      EXPECT_EQ(hero->icon(), nullptr);
    }
    EXPECT_EQ(hero->subtitleLabel() != nullptr, c.subtitle.has_value());
    EXPECT_EQ(hero->titleLabel()->font().pixelSize(), 17);
    EXPECT_EQ(hero->maximumWidth(), 440);
  }
}

TEST_F(Geometry, AppIconWithoutImageIsEmptyButSized) {
  Host host;
  auto* icon = new VelmAppIcon(64, &host);
  EXPECT_EQ(icon->size(), QSize(64, 64));
}

// A one-line subtitle must make a card as tall as a wrapped one, so that cards side by side line
// up; only a card with no subtitle may be shorter.
TEST_F(Geometry, VerticalCardsReserveTwoSubtitleLines) {
  Host host({800, 300});
  auto* row = new QHBoxLayout(&host);
  auto* one = new VelmCard(QStringLiteral("A"), QStringLiteral("One line"), "folder",
                           VelmCardLayout::stacked, &host);
  auto* two =
      new VelmCard(QStringLiteral("B"),
                   QStringLiteral("Two lines of subtitle that surely wrap in a narrow card"),
                   "folder", VelmCardLayout::stacked, &host);
  auto* none =
      new VelmCard(QStringLiteral("C"), std::nullopt, "folder", VelmCardLayout::stacked, &host);
  // The width is fixed before the hints are read, as the wrapping depends on it. Top alignment
  // stops the row from stretching the cards to its own height.
  for (VelmCard* card : {one, two, none}) {
    card->setFixedWidth(170);
    row->addWidget(card, 0, Qt::AlignTop);
  }
  host.show();
  EXPECT_EQ(one->sizeHint().height(), two->sizeHint().height());
  EXPECT_LT(none->sizeHint().height(), one->sizeHint().height());  // no subtitle reserves nothing
  EXPECT_EQ(one->subtitleLabel()->height(), 2 * QFontMetrics(velmFont(VelmTextStyle::callout)).lineSpacing());
}

TEST_F(Geometry, HorizontalCardKeepsTrailingRoom) {
  Host host({400, 200});
  auto* card = new VelmCard(QStringLiteral("A title long enough to fill the whole card and more"),
                            std::nullopt, "folder", VelmCardLayout::across, &host);
  card->setGeometry(0, 0, 300, 80);
  host.show();
  // right() is the last column inside the title, so 1 more is taken off. In a 300 wide card with a
  // padding of 12, a title ending at column 267 would leave 300 - 12 - 267 - 1 = 20.
  EXPECT_GE(card->width() - VelmCard::kPadding - card->titleLabel()->geometry().right() - 1, VelmCard::kTrailingSpace);
  EXPECT_EQ(card->symbolView()->width(), 30);
}

TEST_F(Geometry, CardPressAnywhereInsideRunsItsAction) {
  Host host({400, 200});
  int runs = 0;
  auto* card = new VelmCard(QStringLiteral("Downloads"), QStringLiteral("~/Downloads"), "folder",
                            VelmCardLayout::across, &host);
  QObject::connect(card, &VelmCard::clicked, [&] { ++runs; });
  card->setGeometry(0, 0, 300, 80);
  host.show();
  // Three points close to the left, top and right edges and one further in, each expected to run
  // the action once, which gives the 4 below.
  for (QPoint at : {QPoint(4, 40), QPoint(150, 3), QPoint(296, 40), QPoint(60, 30)})
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(runs, 4);
  // A press only emits clicked; a card that also selected itself would take that decision away
  // from the code connected to it.
  EXPECT_FALSE(card->selected());  // the caller decides
  QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));  // outside the rounding
  EXPECT_EQ(runs, 4);
}

TEST_F(Geometry, BannerButtonOnlyWithCaption) {
  struct Case {
    const char* name;
    std::optional<QString> caption;
    bool button;
  };
  // QString() is a null string, but inside the optional it still counts as a caption, so the
  // button exists. Only std::nullopt leaves it out.
  const Case cases[] = {{"caption", QStringLiteral("Undo"), true},
                        {"empty caption", QString(), true},
                        {"no caption", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    int runs = 0;
    auto* banner = new VelmBanner(VelmStatusKind::success, QStringLiteral("Moved"),
                                  QStringLiteral("Detail"), c.caption, &host);
    QObject::connect(banner, &VelmBanner::actionClicked, [&] { ++runs; });
    EXPECT_EQ(banner->actionButton() != nullptr, c.button);
    if (banner->actionButton()) {
      banner->actionButton()->setObjectName(QStringLiteral("bannerAction"));
      banner->setGeometry(0, 0, 460, 80);
      host.show();
      clickByObjectName(&host, QStringLiteral("bannerAction"));
      EXPECT_EQ(runs, 1);
      // With a fixed policy the layout keeps the button at its hinted width and gives spare room
      // to other parts of the banner.
      EXPECT_EQ(banner->actionButton()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
  }
}

// An optional detail follows the same rule as the caption: no value creates no label, while an
// empty string creates one that still takes up height.
TEST_F(Geometry, BannerDetailLine) {
  Host host;
  auto* none = new VelmBanner(VelmStatusKind::info, QStringLiteral("Title"), std::nullopt,
                              std::nullopt, &host);
  auto* empty =
      new VelmBanner(VelmStatusKind::info, QStringLiteral("Title"), QString(), std::nullopt, &host);
  EXPECT_EQ(none->detailLabel(), nullptr);
  ASSERT_NE(empty->detailLabel(), nullptr);
  EXPECT_GT(empty->sizeHint().height(), none->sizeHint().height());  // an empty detail keeps its line
  EXPECT_EQ(empty->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
}

}  // namespace

namespace {

// The lines a word-wrapped label shows `text` in: broken between words as the label breaks it.
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  // WordWrap never breaks inside a word, so a piece that is too long sticks out of its line. The
  // overflow check at the end of the next test depends on that.
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the line's start and length are read, since it decides how much
    // text the line takes.
    line.setLineWidth(width);
    // U+2060, the word joiner, is invisible and forbids a break where it stands. It is removed so
    // a line can be compared with the plain path; trimming drops the space left at a break.
    lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
  }
  layout.endLayout();
  return lines;
}

TEST_F(Geometry, BannerKeepsAPathThatFitsOnOneLine) {
  const QString path = QStringLiteral("/opt/zwil-brumo/shared-data/pictures");
  const QString title = QStringLiteral("Folder not found: ") + path;
  const QString detail = QStringLiteral("Choose the folder again, or pick another one than ") +
                         path + QLatin1Char('.');
  // Sweeps 46 widths, from too narrow for the path to ample, so that the break falls at many
  // different places in the text.
  for (int width = 160; width <= 520; width += 8) {
    SCOPED_TRACE("banner " + std::to_string(width) + " wide");
    Host host({width + 20, 200});
    auto* banner = new VelmBanner(VelmStatusKind::warning, title, detail, std::nullopt, &host);
    banner->setGeometry(10, 10, width, 150);
    host.show();
    for (VelmLabel* label : {banner->titleLabel(), banner->detailLabel()}) {
      const int room = label->contentsRect().width();
      const QStringList lines = wrappedLines(label->text(), label->font(), room);
      // The path is measured alone: if it fits the label's width by itself, it must appear
      // unbroken on some line, even if that means starting a new one after the words before it.
      // Where it doesn't fit, breaking it is allowed.
      const bool fits = QFontMetrics(label->font()).horizontalAdvance(path) <= room;
      const bool whole = std::any_of(lines.begin(), lines.end(),
                                     [&](const QString& l) { return l.contains(path); });
      if (fits) {
        EXPECT_TRUE(whole) << lines.join(QStringLiteral(" | ")).toStdString();
      }
      // Only the drawn text changes: what is shown is still the given text.
      QString shown = label->text();
      EXPECT_EQ(shown.remove(QChar(0x2060)), label == banner->titleLabel() ? title : detail);
    }
  }
  // A path longer than a line still wraps rather than running out of the banner.
  Host host({240, 200});
  // There is no space in this path, so it can only wrap at break points within it. If joiners were
  // put in regardless of width, it would become a single line wider than the label and fail below.
  const QString longPath = QStringLiteral(
      "/home/ana/Downloads/an-extremely-long-folder-name/and-another-one/report.pdf");
  auto* banner = new VelmBanner(VelmStatusKind::error, longPath, std::nullopt, std::nullopt, &host);
  banner->setGeometry(10, 10, 220, 150);
  host.show();
  VelmLabel* label = banner->titleLabel();
  for (const QString& line :
       wrappedLines(label->text(), label->font(), label->contentsRect().width()))
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(line), label->contentsRect().width());
}

}  // namespace
