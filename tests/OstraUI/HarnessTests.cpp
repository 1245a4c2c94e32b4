// The harness's own helpers, as kit users will rely on them.

#include <QMessageBox>

#include "Harness.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Runs both answers, so that a helper which always accepted, or always dismissed, would fail one
// of them.
TEST(Harness, ClickByNameAndAnswerTheDialogItOpens) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool confirmed;
  };
  for (const Case& c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
    Host host;
    // Stays empty until the handler has run, which tells a click that never arrived from a dialog
    // answered with No.
    std::optional<bool> confirmed;
    auto* button =
        new VelmPrimaryButton(QStringLiteral("Move to Trash"), {.systemImage = "trash"}, &host);
    QObject::connect(button, &VelmPrimaryButton::clicked, [&] {
      confirmed = QMessageBox::question(&host, QStringLiteral("Move?"), QStringLiteral("Move 3 files?")) ==
                  QMessageBox::Yes;
    });
    button->button()->setObjectName(QStringLiteral("moveToTrash"));
    button->adjustSize();
    host.show();
    // Must come before the click: QMessageBox::question blocks inside the handler until the box is
    // closed, so an answer arranged afterwards would never be reached.
    answerNextMessageBox(c.answer);
    clickByObjectName(&host, QStringLiteral("moveToTrash"));
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(*confirmed, c.confirmed);
  }
}

TEST(Harness, RecorderSeesEventsOnlyWhileItLives) {
  Host host;
  auto* card = new VelmCard(QStringLiteral("Downloads"), std::nullopt, "folder",
                            VelmCardLayout::across, &host);
  {
    AccessibilityRecorder recorder;
    card->setSelected(true);
    const auto events = recorder.of(card, QAccessible::StateChanged);
    // Asserted rather than expected, because the next line indexes the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("Downloads"));
  }
  // Created once the first recorder is gone and the card is already selected, so of the three
  // calls it may report just the one real change back.
  AccessibilityRecorder later;
  card->setSelected(false);
  card->setSelected(false);  // no change, no event
  EXPECT_EQ(later.events().size(), 1u);
}

}  // namespace
