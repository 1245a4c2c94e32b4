// Which step is due, which can be acted on, and how each row shows it.

#include <cstdlib>

#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "Harness.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmStepRow.h"
#include "OstraUI/VelmSteps.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// "R" required, "O" optional; lower case when done.
std::vector<VelmStep> stepsFrom(const std::string& pattern) {
  std::vector<VelmStep> steps;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const QString id(QChar(static_cast<char16_t>('A' + i)));
    steps.push_back(VelmStep{.id = id,
                             .title = QStringLiteral("Step ") + id,
                             .done = std::islower(static_cast<unsigned char>(c)) != 0,
                             .actionTitle = QStringLiteral("Do ") + id,
                             .optional = c == 'O' || c == 'o'});
  }
  return steps;
}

class Steps : public KitTest {};

TEST_F(Steps, CurrentAndActionable) {
  struct Case {
    const char* pattern;
    const char* current;     // "" for none
    const char* actionable;  // one 1/0 per step
  };
  const Case cases[] = {
      {"RRR", "A", "100"},  {"rRR", "B", "010"},  {"ORO", "B", "110"}, {"rrO", "", "001"},
      {"OrO", "", "101"},   {"rrr", "", "000"},   {"oro", "", "000"},  {"RO", "A", "10"},
      {"OOR", "C", "111"},  {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Host host;
    VelmSteps list(stepsFrom(c.pattern), &host);
    EXPECT_EQ(list.current().value_or(QString()), QString::fromLatin1(c.current));
    std::string got;
    for (std::size_t i = 0; i < std::strlen(c.pattern); ++i) got += list.actionable(static_cast<int>(i)) ? '1' : '0';
    EXPECT_EQ(got, c.actionable);
    EXPECT_FALSE(list.actionable(-1));
    EXPECT_FALSE(list.actionable(static_cast<int>(std::strlen(c.pattern))));
  }
}

TEST_F(Steps, RowsShowBadgeTitleAndTrailingControl) {
  Host host({600, 400});
  int ran = 0;
  std::vector<VelmStep> steps = stepsFrom("rRO");
  VelmSteps list(steps, &host);
  QObject::connect(&list, &VelmSteps::stepActivated,
                   [&](const QString& id) { ran += id == QStringLiteral("B"); });
  list.resize(600, 300);
  host.show();

  VelmStepRow* done = list.row("A");
  VelmStepRow* current = list.row("B");
  VelmStepRow* optional = list.row("C");
  ASSERT_TRUE(done && current && optional);
  EXPECT_TRUE(done->doneLabel()->isVisible());
  EXPECT_FALSE(done->primaryButton()->isVisible());
  EXPECT_FALSE(done->plainButton()->isVisible());
  EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Step A"));

  EXPECT_TRUE(current->primaryButton()->isVisible());
  EXPECT_EQ(current->titleLabel()->font().weight(), QFont::DemiBold);
  current->primaryButton()->setObjectName(QStringLiteral("currentAction"));
  clickByObjectName(&host, QStringLiteral("currentAction"));
  EXPECT_EQ(ran, 1);

  // The optional step after an open required one waits, disabled, with its suffix.
  EXPECT_TRUE(optional->plainButton()->isVisible());
  EXPECT_FALSE(optional->plainButton()->isEnabled());
  EXPECT_TRUE(optional->titleLabel()->text().startsWith(QStringLiteral("Step C · ")));
  EXPECT_EQ(optional->titleLabel()->font().weight(), QFont::Normal);
  EXPECT_EQ(done->badge()->size(), QSize(28, 28));
  EXPECT_EQ(current->layout()->contentsMargins(), QMargins(12, 12, 12, 12));

  // The owner marks B done: the check mark moves on, C becomes actionable.
  steps[1].done = true;
  list.setSteps(steps);
  EXPECT_EQ(list.row("B"), current);  // same id, same row
  EXPECT_TRUE(current->doneLabel()->isVisible());
  EXPECT_TRUE(optional->primaryButton()->isVisible());

  // A finished optional step loses its suffix.
  steps[2].done = true;
  list.setSteps(steps);
  EXPECT_EQ(optional->titleLabel()->text(), QStringLiteral("Step C"));
}

TEST_F(Steps, EachPressReportsItsStepOnceAcrossNewLists) {
  Host host({600, 400});
  std::vector<VelmStep> steps = stepsFrom("rRO");
  VelmSteps list(steps, &host);
  list.resize(600, 300);
  host.show();
  QStringList pressed;
  QObject::connect(&list, &VelmSteps::stepActivated, [&](const QString& id) { pressed << id; });

  list.row("B")->primaryButton()->click();
  EXPECT_EQ(pressed, QStringList{QStringLiteral("B")});

  // Rows kept for the same ids answer once per press, with their own id, however often the
  // owner hands over a new list; a step added later answers too.
  steps[1].done = true;
  steps.push_back(VelmStep{
      .id = "D", .title = QStringLiteral("Step D"), .actionTitle = QStringLiteral("Do D")});
  list.setSteps(steps);
  list.setSteps(steps);
  pressed.clear();
  list.row("C")->primaryButton()->click();
  list.row("D")->primaryButton()->click();
  EXPECT_EQ(pressed, (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_F(Steps, WhyOpensA300PointPopoverAndTogglesShut) {
  Host host({600, 400});
  std::vector<VelmStep> steps = stepsFrom("R");
  steps[0].why = QStringLiteral("Because the assistant needs the tool registered before it can run a scan for you.");
  VelmSteps list(steps, &host);
  list.resize(600, 80);
  host.move(100, 100);
  host.show();
  VelmStepRow* row = list.row("A");
  ASSERT_TRUE(row->whyButton()->isVisible());
  row->whyButton()->click();
  ASSERT_NE(row->popover(), nullptr);
  EXPECT_TRUE(row->popover()->isVisible());
  EXPECT_TRUE(row->showWhy());
  EXPECT_EQ(row->popover()->width(), 300);
  // Hanging from the link's bottom edge, centred under it.
  const QRect link(row->whyButton()->mapToGlobal(QPoint(0, 0)), row->whyButton()->size());
  EXPECT_EQ(row->popover()->geometry().top(), link.bottom() + 1);
  EXPECT_LE(std::abs(row->popover()->geometry().center().x() - link.center().x()), 1);

  // Rebuilding the list with the same ids keeps the popover state.
  list.setSteps(steps);
  EXPECT_TRUE(list.row("A")->showWhy());

  row->whyButton()->click();
  EXPECT_FALSE(row->popover()->isVisible());
  EXPECT_FALSE(row->showWhy());

  row->whyButton()->click();
  QTest::keyClick(row->popover(), Qt::Key_Escape);
  EXPECT_FALSE(row->showWhy());

  // Without an explanation there is no link; an empty one still counts as present.
  std::vector<VelmStep> none = stepsFrom("R");
  VelmSteps noWhy(none, &host);
  EXPECT_TRUE(noWhy.row("A")->whyButton()->isHidden());
  none[0].why = QString();
  VelmSteps emptyWhy(none, &host);
  EXPECT_FALSE(emptyWhy.row("A")->whyButton()->isHidden());
}

}  // namespace
