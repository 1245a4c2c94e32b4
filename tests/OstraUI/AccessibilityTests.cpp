// What assistive technology gets from the kit: names, roles, values and events.

#include <cmath>
#include <limits>

#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Harness.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmIcons.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRing.h"
#include "OstraUI/VelmStepRow.h"
#include "OstraUI/VelmSteps.h"
#include "OstraUI/VelmToast.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Qt owns the returned interface and drops it together with its object, so callers neither delete
// it nor keep it after the widget is gone.
QAccessibleInterface* a11y(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

class Accessibility : public KitTest {};

TEST_F(Accessibility, RingReadsItsCentreAndUnlimitedPercentage) {
  struct Case {
    double progress;
    const char* value;
  };
  // Percentages round to whole numbers with halves away from zero: 0.125 gives 12.5 and reads 13%,
  // -0.005 gives -0.5 and reads -1%, while -0.004 reads 0% without a minus sign. Values that are
  // not finite have no text. Neither has 1e17, because 1e19 percent exceeds the 64-bit signed
  // limit of about 9.22e18; 9.2e16 still fits.
  const Case cases[] = {{0.0, "0%"},      {0.125, "13%"},  {1.0, "100%"},       {1.2, "120%"},
                        {1.5, "150%"},    {-0.004, "0%"},  {-0.005, "-1%"},     {0.005, "1%"},
                        {std::nan(""), ""}, {std::numeric_limits<double>::infinity(), ""},
                        {1e17, ""},       {9.2e16, "9200000000000000000%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    Host host;
    auto* centre = new QWidget();
    // The ring takes its name from this label inside the centre widget, not from a text of its
    // own.
    new QLabel(QStringLiteral("42%"), centre);
    auto* ring = new VelmRing(c.progress, 128, 12, centre, &host);
    QAccessibleInterface* iface = a11y(ring);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    EXPECT_EQ(iface->text(QAccessible::Value), QString::fromLatin1(c.value));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("42%"));
    // The label is already read as the ring's name, so exposing it as a child too would make a
    // screen reader say it twice.
    EXPECT_EQ(iface->childCount(), 0);  // one element
  }
}

TEST_F(Accessibility, BannerIsOneSentenceWithItsButtonReachable) {
  // Read as sentences: one full stop after the title, none added to a title that ends its own
  // sentence, and nothing trailing without a detail.
  struct Case {
    VelmStatusKind kind;
    const char* title;
    std::optional<QString> detail;
    const char* english;
  };
  // A missing detail and a present but null one must read alike. The last row shows that a full
  // stop inside the closing bracket does not end the sentence, but the one after it does.
  const Case cases[] = {
      {VelmStatusKind::success, "Moved", QStringLiteral("You can undo this."), "Done: Moved. You can undo this."},
      {VelmStatusKind::warning, "Moved", std::nullopt, "Warning: Moved."},
      {VelmStatusKind::error, "Moved", QString(), "Error: Moved."},
      {VelmStatusKind::info, "Moved", QStringLiteral("d"), "Info: Moved. d"},
      {VelmStatusKind::warning, "Scan cancelled.", std::nullopt, "Warning: Scan cancelled."},
      {VelmStatusKind::warning, "Scanning…", QStringLiteral("Wait."), "Warning: Scanning… Wait."},
      {VelmStatusKind::error, "Could not move (disk full).", QStringLiteral("Try again."),
       "Error: Could not move (disk full). Try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    Host host;
    auto* banner = new VelmBanner(c.kind, QString::fromUtf8(c.title), c.detail,
                                  QStringLiteral("Undo"), &host);
    QAccessibleInterface* iface = a11y(banner);
    const QString word = VelmBanner::kindWord(c.kind);
    QString expected = QString::fromUtf8(c.english);
    // The table is written in English, so the word before the colon is exchanged for the kind's
    // word in the running language; in "Done: Moved." the first four characters are replaced.
    expected.replace(0, expected.indexOf(QLatin1Char(':')), word);
    EXPECT_EQ(iface->text(QAccessible::Name), expected);
    // Title and detail are part of the banner's own name, which leaves the button as the only
    // child.
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Undo"));
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
  }
}

TEST_F(Accessibility, ButtonsCardsAndDecoration) {
  Host host;
  auto* button = new VelmPrimaryPushButton(QStringLiteral("Scan"), &host);
  EXPECT_EQ(a11y(button)->role(), QAccessible::Button);
  EXPECT_EQ(a11y(button)->text(QAccessible::Name), QStringLiteral("Scan"));

  int runs = 0;
  auto* card = new VelmCard(QStringLiteral("Downloads"), QStringLiteral("~/Downloads"), "folder",
                            VelmCardLayout::across, &host);
  QObject::connect(card, &VelmCard::clicked, [&] { ++runs; });
  QAccessibleInterface* cardIface = a11y(card);
  EXPECT_EQ(cardIface->role(), QAccessible::Button);
  EXPECT_EQ(cardIface->text(QAccessible::Name), QStringLiteral("Downloads"));
  EXPECT_EQ(cardIface->text(QAccessible::Description), QStringLiteral("~/Downloads"));
  EXPECT_FALSE(cardIface->state().selected);
  // Starts recording before the selection changes, so the event sent by setSelected() is caught.
  AccessibilityRecorder recorder;
  card->setSelected(true);
  EXPECT_TRUE(cardIface->state().selected);
  EXPECT_EQ(recorder.of(card, QAccessible::StateChanged).size(), 1u);
  // The press action of assistive technology runs the card's action.
  cardIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(runs, 1);

  auto* badge = new VelmBadgeIcon("trash", 44, &host);
  // The badge is on the host but carries no information, so it is reported as invisible and has no
  // name to read.
  EXPECT_TRUE(a11y(badge)->state().invisible);
  EXPECT_TRUE(a11y(badge)->text(QAccessible::Name).isEmpty());

  auto* hero = new VelmHero(QStringLiteral("Find duplicates"), QStringLiteral("Sub"),
                            {.systemImage = "trash", .size = 44}, &host);
  QAccessibleInterface* heroIface = a11y(hero);
  // The title and the subtitle remain.
  ASSERT_EQ(heroIface->childCount(), 2);  // the badge is not among them
  EXPECT_EQ(heroIface->child(0)->role(), QAccessible::Heading);
  EXPECT_EQ(heroIface->child(0)->text(QAccessible::Name), QStringLiteral("Find duplicates"));
}

TEST_F(Accessibility, StepRowLabelAndReachableControls) {
  Host host({600, 300});
  // The second step has an action title although it is done, which lets the test show that
  // finishing a step removes its button.
  std::vector<VelmStep> steps{
      VelmStep{.id = "a", .title = QStringLiteral("Choose"), .actionTitle = QStringLiteral("Go")},
      VelmStep{.id = "b",
               .title = QStringLiteral("Connect"),
               .done = true,
               .actionTitle = QStringLiteral("Go"),
               .why = QStringLiteral("why")}};
  // Declared after the host and parented to it, so it is destroyed first and removes itself from
  // the host, which then does not delete it again.
  VelmSteps list(steps, &host);
  host.show();
  QAccessibleInterface* first = a11y(list.row("a"));
  QAccessibleInterface* second = a11y(list.row("b"));
  EXPECT_EQ(first->role(), QAccessible::Grouping);
  const bool vi = ostraIsVietnamese();
  // The spoken number is the position in the list counted from 1, not the step's id.
  EXPECT_EQ(first->text(QAccessible::Name), vi ? QStringLiteral("Bước 1: Choose") : QStringLiteral("Step 1: Choose"));
  EXPECT_EQ(second->text(QAccessible::Name),
            vi ? QStringLiteral("Bước 2: Connect — đã xong") : QStringLiteral("Step 2: Connect — done"));
  // The finished row keeps only its "Why?" link; the current one its button.
  ASSERT_EQ(second->childCount(), 1);
  EXPECT_EQ(second->child(0)->object(), list.row("b")->whyButton());
  ASSERT_EQ(first->childCount(), 1);
  EXPECT_EQ(first->child(0)->object(), list.row("a")->primaryButton());
}

// Holds the wait shared by the timing tests, which measure real time and so take at least the
// toast's full duration.
class Toast : public KitTest {
 protected:
  // Waits, at most 10 s, until the toast clears; returns the time it took.
  static qint64 timeToClear(VelmToast* toast, const QElapsedTimer& since) {
    // A toast that never clears would also return a long time and satisfy the callers' lower
    // bound, so the timeout has to fail here. It is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([toast] { return !toast->message(); }, 10000));
    return since.elapsed();
  }
};

TEST_F(Toast, AnnouncesOnceAndClearsAfterItsTime) {
  Host host;
  host.show();
  auto* toast = new VelmToast(&host);
  int cleared = 0;
  QObject::connect(toast, &VelmToast::cleared, [&] { ++cleared; });
  AccessibilityRecorder recorder;
  QElapsedTimer clock;
  // Started before the message is set, so the measured time cannot come out shorter than the time
  // the toast showed.
  clock.start();
  toast->setMessage(QStringLiteral("Moved 3 files to the Trash"));
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(a11y(toast)->role(), QAccessible::Notification);
  EXPECT_EQ(a11y(toast)->text(QAccessible::Name), QStringLiteral("Moved 3 files to the Trash"));
  // The same text again: no new announcement, no new time.
  toast->setMessage(QStringLiteral("Moved 3 files to the Trash"));
  const auto alerts = recorder.of(toast, QAccessible::Alert);
  // Setting the text twice must leave a single alert; the assertion also guards the index below.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].name, QStringLiteral("Moved 3 files to the Trash"));
  EXPECT_GE(timeToClear(toast, clock), VelmToast::kDurationMs);
  EXPECT_EQ(cleared, 1);
  // The message is cleared before the widget is necessarily hidden, so disappearance gets a wait
  // of its own.
  EXPECT_TRUE(QTest::qWaitFor([toast] { return !toast->isVisible(); }, 5000));
}

TEST_F(Toast, ANewTextGetsItsOwnFullTime) {
  Host host;
  host.show();
  auto* toast = new VelmToast(&host);
  AccessibilityRecorder recorder;
  toast->setMessage(QStringLiteral("A"));
  // Uses up one second of the first text's time. If its timer kept running, the second text would
  // clear about a second too early.
  QTest::qWait(1000);
  QElapsedTimer clock;
  // Timing starts at the second text, since only its own duration is compared.
  clock.start();
  toast->setMessage(QStringLiteral("B"));
  EXPECT_GE(timeToClear(toast, clock), VelmToast::kDurationMs);
  const auto alerts = recorder.of(toast, QAccessible::Alert);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1].name, QStringLiteral("B"));
}

TEST_F(Toast, OwnerClearingAndHostGoingAway) {
  // Held by pointer so that the test can destroy the host, and the toast as its child, halfway
  // through.
  auto host = std::make_unique<Host>();
  host->show();
  auto* toast = new VelmToast(host.get());
  int cleared = 0;
  QObject::connect(toast, &VelmToast::cleared, [&] { ++cleared; });
  toast->setMessage(QStringLiteral("A"));
  toast->setMessage(std::nullopt);  // the owner clears: gone, nothing else
  EXPECT_EQ(cleared, 0);
  // Gives a late signal from the owner's clearing time to arrive; it would make the final count 2
  // instead of 1.
  QTest::qWait(50);
  toast->setMessage(QStringLiteral("B"));
  // From here on the toast pointer is dangling, so only the counter is read afterwards.
  host.reset();  // the view goes while "B" shows: the owner's text is cleared at once
  EXPECT_EQ(cleared, 1);
}

// The lines between a form's rows are decoration: a screen reader meets no frame between them.
TEST_F(Accessibility, TheLinesBetweenAFormsRowsAreHidden) {
  Host host;
  auto* section = new OstraFormSection(QStringLiteral("General"), &host);
  for (int row = 0; row < 3; ++row) section->addRow(new QLabel(QStringLiteral("Row %1").arg(row)));
  host.show();
  // QLabel is itself a QFrame, so a recursive search would also return the labels of the rows; the
  // direct children are just the lines.
  const QList<QFrame*> lines = section->panel()->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
  // Lines stand between rows only, so three rows need two.
  ASSERT_EQ(lines.size(), 2);
  for (QFrame* line : lines) {
    QAccessibleInterface* face = a11y(line);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().invisible);
    // Border is the role Qt gives a plain QFrame, so the lines need something other than that
    // default.
    EXPECT_NE(face->role(), QAccessible::Border);
    EXPECT_TRUE(face->text(QAccessible::Name).isEmpty());
  }
}

}  // namespace
