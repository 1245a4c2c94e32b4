// The window's reading order of controls on small windows placed by hand, where each rule can be
// seen to decide: rows from the top, each from the left; what takes no keyboard is no stop; a
// taller control starting inside a row reads after it; a control reached by Tab comes into view.
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilBrumoApp/Views/FocusOrder.h"

namespace testing_support {
namespace {

namespace FocusOrder = zwil::FocusOrder;

// A window whose Tab goes round in reading order, as the application's screens do.
class Window : public QWidget {
 public:
  Window() { resize(400, 300); }

 protected:
  bool focusNextPrevChild(bool next) override {
    return FocusOrder::move(this, next) || QWidget::focusNextPrevChild(next);
  }
};

class FocusOrderTest : public ::testing::Test {
 protected:
  Window window;

  // A button named `name` at `place` in `parent` (the window unless given).
  QPushButton* button(const char* name, QRect place, QWidget* parent = nullptr) {
    auto* made = new QPushButton(QString::fromLatin1(name), parent ? parent : &window);
    made->setFocusPolicy(Qt::StrongFocus);
    made->setGeometry(place);
    return made;
  }

  void show() {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  std::string order() {
    std::string names;
    for (QWidget* stop : FocusOrder::stops(&window))
      names += (names.empty() ? "" : " ") + static_cast<QPushButton*>(stop)->text().toStdString();
    return names;
  }

  // The buttons Tab (or Shift+Tab) reaches from `from`, `times` presses.
  std::string tabs(QWidget* from, int times, bool forward = true) {
    from->setFocus(Qt::OtherFocusReason);
    std::string names;
    for (int n = 0; n < times; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
      auto* at = qobject_cast<QPushButton*>(QApplication::focusWidget());
      names += (names.empty() ? "" : " ") + (at ? at->text().toStdString() : "(none)");
    }
    return names;
  }
};

// Made right to left on one line, the row still reads left to right, and the next row after it.
TEST_F(FocusOrderTest, ARowReadsLeftToRightWhateverTheOrderItWasMadeIn) {
  button("right", {300, 10, 80, 24});
  button("middle", {160, 12, 80, 20});
  QPushButton* left = button("left", {10, 8, 80, 28});
  button("below", {10, 60, 80, 24});
  show();
  EXPECT_EQ(order(), "left middle right below");
  EXPECT_EQ(tabs(left, 4), "middle right below left");
  EXPECT_EQ(tabs(left, 4, false), "below right middle left");
}

// A disabled control, a hidden one and one that takes no Tab are not stops: Tab passes them.
TEST_F(FocusOrderTest, ControlsThatCannotTakeTheKeyboardAreNoStops) {
  QPushButton* first = button("first", {10, 10, 80, 24});
  button("disabled", {100, 10, 80, 24})->setEnabled(false);
  button("hidden", {190, 10, 80, 24})->hide();
  button("clickOnly", {280, 10, 80, 24})->setFocusPolicy(Qt::ClickFocus);
  button("last", {10, 60, 80, 24});
  show();
  EXPECT_EQ(order(), "first last");
  EXPECT_EQ(tabs(first, 2), "last first");
  EXPECT_EQ(tabs(first, 2, false), "last first");
}

// A control that starts inside a row but reaches far below it (its middle below the row) begins
// a row of its own after it, even though it stands to the left; one whose middle is inside
// joins the row.
TEST_F(FocusOrderTest, ATallerControlStartingInsideARowReadsAfterIt) {
  button("a", {200, 10, 80, 30});
  button("tall", {10, 30, 80, 120});
  button("joins", {110, 20, 60, 24});
  button("b", {300, 10, 80, 30});
  show();
  EXPECT_EQ(order(), "joins a b tall");
}

// A control in a scrolling area reached by Tab or Shift+Tab from outside the area (the window's
// other controls) comes into view, at the area's end and back at its start.
TEST_F(FocusOrderTest, AControlReachedByTabIsScrolledIntoView) {
  QPushButton* header = button("header", {10, 5, 80, 24});
  auto* area = new QScrollArea(&window);
  area->setGeometry(0, 40, 400, 260);
  auto* content = new QWidget;
  content->setFixedSize(380, 2000);
  QPushButton* top = button("top", {10, 10, 80, 24}, content);
  QPushButton* bottom = button("bottom", {10, 1900, 80, 24}, content);
  area->setWidget(content);
  show();
  const auto inView = [&](QWidget* control) {
    return area->viewport()->rect().contains(
        QRect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size()));
  };
  ASSERT_TRUE(inView(top));
  ASSERT_FALSE(inView(bottom));
  EXPECT_EQ(order(), "header top bottom");
  EXPECT_EQ(tabs(header, 1, false), "bottom");
  EXPECT_TRUE(inView(bottom)) << area->verticalScrollBar()->value();
  EXPECT_EQ(tabs(header, 1), "top");
  EXPECT_TRUE(inView(top)) << area->verticalScrollBar()->value();
}

// With the keyboard on no stop, Tab starts at the top of the window and Shift+Tab at the end.
TEST_F(FocusOrderTest, FromNowhereTabStartsAtTheTopAndShiftTabAtTheEnd) {
  button("second", {10, 60, 80, 24});
  button("first", {10, 10, 80, 24});
  auto* aside = button("aside", {200, 200, 80, 24});
  aside->setFocusPolicy(Qt::ClickFocus);
  show();
  EXPECT_EQ(tabs(aside, 1), "first");
  EXPECT_EQ(tabs(aside, 1, false), "second");
}

}  // namespace
}  // namespace testing_support
