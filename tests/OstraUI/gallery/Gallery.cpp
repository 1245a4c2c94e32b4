// The kit gallery: every widget in every state, rendered offscreen and written as PNGs under
// <build>/gallery/<appearance>-<language>/, one run per appearance and language. The run also
// checks what depends on them: the forced appearance, and the kit's own words in the language.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "GalleryFolder.h"
#include "Harness.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmIcons.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRing.h"
#include "OstraUI/VelmRoot.h"
#include "OstraUI/VelmStepRow.h"
#include "OstraUI/VelmSteps.h"
#include "OstraUI/VelmSymbolView.h"
#include "OstraUI/VelmSymbols.h"
#include "OstraUI/VelmToast.h"

namespace {

using namespace ostra;
namespace fs = std::filesystem;

// Builds one window with six sections of kit widgets, brings them into the states to be shown and
// saves pictures of each section, of the whole window and of an open popover. Each section
// function creates a Section under the given parent, fills it and returns it, and the test
// arranges the six in two columns. Pictures are taken only after the window is exposed and the
// toast has had time to settle, with one button held down from before the first picture until
// after the last.
QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(velmFont(VelmTextStyle::callout));
  return label;
}

// A titled panel of the gallery.
class Section : public QWidget {
 public:
  Section(const QString& title, QWidget* parent) : QWidget(parent) {
    // A section is also saved as a picture of its own, so it paints its own background.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setFont(velmFont(VelmTextStyle::title3, QFont::DemiBold));
    layout->addWidget(heading);
  }
  // The cast holds because the constructor installs a QVBoxLayout; giving a Section another kind
  // of layout would break it.
  QVBoxLayout* box() { return static_cast<QVBoxLayout*>(layout()); }
};

Section* buttons(QWidget* parent) {
  auto* s = new Section(QStringLiteral("Primary buttons"), parent);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  int row = 0;
  // Puts a caption and its widget side by side. Only the second call advances row, so both land in
  // the same line and the next add() starts a new one.
  const auto add = [&](const QString& what, QWidget* w) {
    grid->addWidget(caption(what, s), row, 0, Qt::AlignTop);
    grid->addWidget(w, row++, 1, Qt::AlignLeft | Qt::AlignTop);
  };
  add(QStringLiteral("enabled"), new VelmPrimaryButton(QStringLiteral("Scan"), {}, s));
  add(QStringLiteral("with symbol"),
      new VelmPrimaryButton(QStringLiteral("Scan folders"), {.systemImage = "magnifyingglass"}, s));
  add(QStringLiteral("disabled, reason"),
      new VelmPrimaryButton(QStringLiteral("Move to Trash"),
                            {.systemImage = "trash",
                             .disabledReason = QStringLiteral("Tick at least one file first.")},
                            s));
  // The reason is given but holds no text, unlike the enabled button above, which leaves it out.
  add(QStringLiteral("disabled, empty reason"),
      new VelmPrimaryButton(QStringLiteral("Undo"), {.disabledReason = QString()}, s));
  auto* container = new QWidget(s);
  auto* inner = new VelmPrimaryPushButton(QStringLiteral("In a disabled container"), container);
  // The container has no layout to size it from its child, so it takes the button's size hint;
  // otherwise the grid would not know how much room the button needs.
  container->setFixedSize(inner->sizeHint());
  // Only the container is disabled. Qt passes that on to the children, which is the case to be
  // shown: a button nobody disabled directly.
  container->setEnabled(false);
  add(QStringLiteral("disabled container"), container);
  auto* pressed = new VelmPrimaryPushButton(QStringLiteral("Pressed"), s);
  // The test finds the button by this name and presses it once the window is on screen. A changed
  // name here must change there too.
  pressed->setObjectName(QStringLiteral("galleryPressed"));
  add(QStringLiteral("pressed"), pressed);
  auto* full = new VelmPrimaryButton(QStringLiteral("Full width"),
                                     {.systemImage = "arrow.down.circle", .fullWidth = true}, s);
  // The grid aligns its widgets to the left and so does not stretch them; the minimum makes the
  // button visibly wide.
  full->setMinimumWidth(420);
  add(QStringLiteral("full width"), full);
  s->box()->addLayout(grid);
  return s;
}

Section* icons(QWidget* parent) {
  auto* s = new Section(QStringLiteral("Icons, badges and heroes"), parent);
  auto* badges = new QHBoxLayout();
  badges->setSpacing(12);
  for (const auto& [symbol, size] : std::vector<std::pair<const char*, int>>{
           {"magnifyingglass", 28}, {"checkmark.seal.fill", 44}, {"trash", 44}, {"photo.on.rectangle.angled", 64}})
    badges->addWidget(new VelmBadgeIcon(symbol, size, s), 0, Qt::AlignBottom);
  badges->addWidget(new VelmAppIcon(44, s), 0, Qt::AlignBottom);
  badges->addStretch(1);
  s->box()->addLayout(badges);

  // 26 names, which fill two lines of 13 in the grid below. The last is no symbol's name and is
  // there to show what the view makes of an unknown one.
  const char* symbols[] = {"checkmark", "circle", "checkmark.circle.fill", "info.circle.fill", "info.circle",
                           "exclamationmark.triangle.fill", "exclamationmark.triangle", "xmark.octagon.fill",
                           "xmark.circle.fill", "checkmark.seal.fill", "checkmark.seal", "folder", "folder.fill",
                           "trash", "magnifyingglass", "eye", "doc.text", "photo.on.rectangle.angled", "icloud",
                           "hammer", "lock.shield", "arrow.counterclockwise", "arrow.down.circle",
                           "arrow.uturn.backward.circle", "menubar.dock.rectangle", "no.such.symbol"};
  auto* grid = new QGridLayout();
  grid->setSpacing(8);
  int i = 0;
  for (const char* symbol : symbols) {
    auto* view = new VelmSymbolView(symbol, 22, 28, s);
    // Read from the application's palette, which already has the forced appearance because the
    // test applies it before it builds the sections.
    view->setColor(QApplication::palette().color(QPalette::WindowText));
    grid->addWidget(view, i / 13, i % 13);
    ++i;
  }
  s->box()->addLayout(grid);

  auto* heroes = new QHBoxLayout();
  heroes->setSpacing(24);
  heroes->addWidget(
      new VelmHero(
          QStringLiteral("Find duplicate files"),
          QStringLiteral("Pick folders to scan. Nothing is deleted: extra copies go to the Trash."),
          {.systemImage = "magnifyingglass", .size = 56}, s),
      1, Qt::AlignTop);
  // Has both a symbol and the application icon switched on, so the picture shows what a hero does
  // when given the two together.
  heroes->addWidget(new VelmHero(QStringLiteral("ZwilBrumo"), QStringLiteral("Application icon"),
                                 {.systemImage = "trash", .appIcon = true, .size = 56}, s),
                    1, Qt::AlignTop);
  heroes->addWidget(new VelmHero(QStringLiteral("Texts only"), std::nullopt, {.size = 56}, s), 1,
                    Qt::AlignTop);
  s->box()->addLayout(heroes);
  return s;
}

// Returns the card it was given, so that a card can be created, selected and added to a layout in
// one expression.
VelmCard* selected(VelmCard* card) {
  card->setSelected(true);
  return card;
}

Section* cards(QWidget* parent) {
  auto* s = new Section(QStringLiteral("Cards"), parent);
  auto* across = new QGridLayout();
  across->setSpacing(12);
  across->addWidget(new VelmCard(QStringLiteral("Downloads"), QStringLiteral("~/Downloads"),
                                 "folder", VelmCardLayout::across, s),
                    0, 0);
  across->addWidget(selected(new VelmCard(QStringLiteral("Desktop"), QStringLiteral("~/Desktop"),
                                          "folder.fill", VelmCardLayout::across, s)),
                    0, 1);
  across->addWidget(new VelmCard(QStringLiteral("Photo library"), std::nullopt,
                                 "photo.on.rectangle.angled", VelmCardLayout::across, s),
                    1, 0);
  across->addWidget(
      selected(new VelmCard(
          QStringLiteral("Documents"),
          QStringLiteral("A subtitle long enough to need a second line in a card of this width"),
          "doc.text", VelmCardLayout::across, s)),
      1, 1);
  s->box()->addLayout(across);
  auto* stacked = new QHBoxLayout();
  stacked->setSpacing(12);
  stacked->addWidget(selected(new VelmCard(QStringLiteral("Downloads"), QStringLiteral("One line"),
                                           "folder", VelmCardLayout::stacked, s)));
  stacked->addWidget(new VelmCard(QStringLiteral("Desktop"),
                                  QStringLiteral("Two lines of subtitle that wrap inside the card"),
                                  "menubar.dock.rectangle", VelmCardLayout::stacked, s));
  stacked->addWidget(
      new VelmCard(QStringLiteral("Long"),
                   QStringLiteral("A subtitle far too long for two lines, which first shrinks a "
                                  "little and then is cut short at the end"),
                   "doc.text", VelmCardLayout::stacked, s));
  stacked->addWidget(
      new VelmCard(QStringLiteral("No subtitle"), std::nullopt, "eye", VelmCardLayout::stacked, s));
  // One size for all four, so that the subtitles of different length have to wrap, shrink or be
  // cut in the same space. Each item must be a widget: a stretch or spacer in this row would give
  // a null widget() here.
  for (int i = 0; i < stacked->count(); ++i) stacked->itemAt(i)->widget()->setFixedSize(170, 140);
  s->box()->addLayout(stacked);
  return s;
}

Section* banners(QWidget* parent) {
  auto* s = new Section(QStringLiteral("Banners"), parent);
  s->box()->addWidget(
      new VelmBanner(VelmStatusKind::info, QStringLiteral("Scanning skips hidden files"),
                     QStringLiteral("Turn them on in the options."), QStringLiteral("Options"), s));
  s->box()->addWidget(
      new VelmBanner(VelmStatusKind::warning, QStringLiteral("3 folders could not be read"),
                     QStringLiteral("Check the folder's permissions."), std::nullopt, s));
  s->box()->addWidget(new VelmBanner(VelmStatusKind::error,
                                     QStringLiteral("The Trash is not available"), std::nullopt,
                                     std::nullopt, s));
  s->box()->addWidget(
      new VelmBanner(VelmStatusKind::success, QStringLiteral("Moved 12 files to the Trash"),
                     QStringLiteral("You can undo this."), QStringLiteral("Undo"), s));
  // An empty detail is not the same as none: the error banner above passes std::nullopt, this one
  // a QString without text.
  s->box()->addWidget(new VelmBanner(VelmStatusKind::info,
                                     QStringLiteral("An empty detail keeps its line"), QString(),
                                     std::nullopt, s));
  return s;
}

// Hands its first list back through the second parameter, because the test later opens a popover
// in it. The finished list below it is there only for its picture.
Section* steps(QWidget* parent, VelmSteps** list) {
  auto* s = new Section(QStringLiteral("Steps"), parent);
  *list = new VelmSteps(
      {VelmStep{.id = "a",
                .title = QStringLiteral("Choose folders"),
                .done = true,
                .actionTitle = QStringLiteral("Choose")},
       VelmStep{.id = "b",
                .title = QStringLiteral("Connect an assistant"),
                .actionTitle = QStringLiteral("Connect"),
                .why = QStringLiteral("So the assistant can find duplicates for you.")},
       VelmStep{.id = "c",
                .title = QStringLiteral("Look at photos"),
                .actionTitle = QStringLiteral("Allow"),
                .optional = true},
       VelmStep{
           .id = "d", .title = QStringLiteral("Clean up"), .actionTitle = QStringLiteral("Clean")}},
      s);
  s->box()->addWidget(*list);
  s->box()->addWidget(caption(QStringLiteral("all done"), s));
  // With every step done, the optional one included, no step is left to act on.
  s->box()->addWidget(new VelmSteps({VelmStep{.id = "x",
                                              .title = QStringLiteral("Choose folders"),
                                              .done = true,
                                              .actionTitle = QStringLiteral("Choose")},
                                     VelmStep{.id = "y",
                                              .title = QStringLiteral("Look at photos"),
                                              .done = true,
                                              .actionTitle = QStringLiteral("Allow"),
                                              .optional = true}},
                                    s));
  return s;
}

// Made without a parent because the ring it belongs to does not exist yet; the caller passes it
// straight to the ring's constructor.
QWidget* ringCentre(const QString& figure, const QString& text) {
  auto* centre = new QWidget();
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* big = new QLabel(figure, centre);
  big->setFont(velmFont(VelmTextStyle::title2, QFont::DemiBold));
  big->setAlignment(Qt::AlignHCenter);
  auto* small = new QLabel(text, centre);
  small->setFont(velmFont(VelmTextStyle::callout));
  small->setAlignment(Qt::AlignHCenter);
  layout->addWidget(big);
  layout->addWidget(small);
  return centre;
}

Section* rings(QWidget* parent) {
  auto* s = new Section(QStringLiteral("Progress rings and toast"), parent);
  auto* row = new QHBoxLayout();
  row->setSpacing(20);
  // Runs from empty to beyond full: 1.2 is labelled 120% and shows how a ring draws more than a
  // whole turn. QString::number keeps six digits, so 0.35 * 100 reads 35 whatever the rounding in
  // the product.
  for (double p : {0.0, 0.35, 0.8, 1.0, 1.2})
    row->addWidget(new VelmRing(p, 128, 12, ringCentre(QString::number(p * 100) + QLatin1Char('%'), QStringLiteral("selected")), s));
  row->addStretch(1);
  s->box()->addLayout(row);
  // The toast gets a small host of its own, so that it sits at the bottom of this box and appears
  // in the section's picture rather than at the foot of the whole window.
  auto* toastHost = new QWidget(s);
  toastHost->setAutoFillBackground(true);
  toastHost->setFixedSize(460, 90);
  auto* toast = new VelmToast(toastHost);
  toast->setMessage(QStringLiteral("Moved 12 files to the Trash"));
  s->box()->addWidget(toastHost);
  return s;
}

void save(QWidget* widget, const fs::path& file) {
  // The assertion below returns from this function only. A picture that cannot be written fails
  // the test, but the caller still goes on to the next one.
  const QImage image = ostra_test::grabImage(widget);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
}

TEST(Gallery, WritesEveryWidgetInEveryState) {
  // As the application starts.
  VelmAppearance::applyOverride();
  const fs::path folder = ostra_test::galleryFolder();
  // Creates missing parent folders too and accepts a folder that is already there, so a repeated
  // run writes over its own pictures.
  fs::create_directories(folder);

  // On the stack and parent of all the sections, so everything built below goes when the test
  // ends.
  QWidget window;
  velmRoot(&window, VelmBrands::zwilbrumo());
  window.setAutoFillBackground(true);
  // Set before the sections are built, so that an application icon exists by the time the widgets
  // showing one are created.
  QApplication::setWindowIcon(VelmSymbols::icon("checkmark.seal.fill", velmColor(VelmBrands::zwilbrumo().light.fillStart)));
  auto* columns = new QHBoxLayout(&window);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  columns->addLayout(left);
  columns->addLayout(right);
  VelmSteps* list = nullptr;
  // The order matters twice: the columns below take the parts by index, and the names further down
  // are matched to them by position. A new section needs its place in all three, and its name in
  // the size check at the end.
  Section* parts[] = {buttons(&window), icons(&window), cards(&window), banners(&window), steps(&window, &list), rings(&window)};
  left->addWidget(parts[0]);
  left->addWidget(parts[1]);
  left->addWidget(parts[2]);
  right->addWidget(parts[3]);
  right->addWidget(parts[4]);
  right->addWidget(parts[5]);
  left->addStretch(1);
  right->addStretch(1);
  // At least 1400 wide and otherwise as large as the content asks: a hint of 1100 by 900 becomes
  // 1400 by 900.
  window.resize(window.sizeHint().expandedTo(QSize(1400, 0)));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* pressed = window.findChild<QPushButton*>(QStringLiteral("galleryPressed"));
  // Pressed without a release, so the button is still down when the pictures of its section and of
  // the whole window are taken.
  QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
  QTest::qWait(500);  // the toast finishes sliding in

  const char* names[] = {"buttons", "icons", "cards", "banners", "steps", "rings-toast"};
  for (std::size_t i = 0; i < std::size(parts); ++i) save(parts[i], folder / (std::string(names[i]) + ".png"));
  save(&window, folder / "gallery.png");

  // The "Why?" popover of the current step, open.
  VelmStepRow* row = list->row(QStringLiteral("b"));
  // The link toggles, so this single click opens the popover. It comes after the other pictures,
  // which therefore show the steps with it closed.
  row->whyButton()->click();
  ASSERT_TRUE(row->popover()->isVisible());
  save(row->popover(), folder / "why-popover.png");
  // Completes the press from above, now that no further picture needs the button held down.
  QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());

  // A low floor that tells a real picture from an almost empty file; it says nothing about what
  // the picture shows. A missing file fails too, since file_size then throws.
  for (const char* name : {"buttons", "icons", "cards", "banners", "steps", "rings-toast", "gallery", "why-popover"})
    EXPECT_GT(fs::file_size(folder / (std::string(name) + ".png")), 1000u) << name;
  std::cout << "gallery written to " << folder << "\n";
}

}  // namespace
