// Sampled pixels of standard controls and panels in the kit's palettes: what tells a disabled
// button from a live one, a scroll bar's handle from its groove, a panel from the window.

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include "Harness.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmStepRow.h"
#include "OstraUI/VelmSteps.h"
#include "OstraUI/VelmStyle.h"

namespace {

using namespace ostra;
using namespace ostra_test;

class Contrast : public KitTest {};

// The minimum contrast for the parts of a control a user must see.
constexpr double kControlMinimum = 3.0;

// The ink of a push button's caption, away from its frame.
QColor captionInk(QPushButton* button, const QColor& face) {
  return strongestInk(grabImage(button), face, button->rect().adjusted(6, 5, -6, -5));
}

TEST_F(Contrast, DisabledButtonsStandApartFromLiveOnes) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    Host host({300, 100});
    auto* live = new QPushButton(QStringLiteral("Copy Command"), &host);
    auto* dead = new QPushButton(QStringLiteral("Copy Command"), &host);
    live->setGeometry(10, 10, 160, 30);
    dead->setGeometry(10, 50, 160, 30);
    dead->setEnabled(false);
    host.show();
    const QColor face = grabImage(dead).pixelColor(4, 15);
    const QColor liveInk = captionInk(live, face);
    const QColor deadInk = captionInk(dead, face);
    // Clearly apart from a live caption, yet still readable on the button.
    EXPECT_GE(contrastRatio(liveInk, deadInk), 2.5)
        << liveInk.name().toStdString() << " vs " << deadInk.name().toStdString();
    EXPECT_GE(contrastRatio(deadInk, face), kControlMinimum)
        << deadInk.name().toStdString() << " on " << face.name().toStdString();
  }
}

// The handle's and the groove's colours of a vertical scroll bar scrolled to the top.
std::pair<QColor, QColor> handleAndGroove(QScrollBar* bar) {
  bar->setValue(bar->minimum());
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.subControls = QStyle::SC_All;
  const QRect handle =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  const QRect addPage =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, bar);
  const QImage image = grabImage(bar);
  return {image.pixelColor(handle.center()), image.pixelColor(addPage.center())};
}

TEST_F(Contrast, ScrollBarHandlesStandOutFromTheirGroove) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    // Also after the application sets a style of its own, as the application's tests do.
    if (look.dark && look.highContrast)
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setSystem(look.dark, look.highContrast);
    Host host({600, 240});
    // A settings page and a plain list, as the results list is.
    auto* form = new OstraForm(&host);
    form->setGeometry(0, 0, 300, 240);
    for (int i = 0; i < 12; ++i)
      form->addSection()->addRow(ostraLabelledRow(QStringLiteral("Row"), new QWidget(), nullptr));
    auto* list = new QListWidget(&host);
    list->setGeometry(300, 0, 300, 240);
    for (int i = 0; i < 60; ++i) list->addItem(QStringLiteral("~/Downloads/file %1").arg(i));
    host.show();
    for (QScrollBar* bar : {form->verticalScrollBar(), list->verticalScrollBar()}) {
      ASSERT_TRUE(bar->isVisible());
      const auto [handle, groove] = handleAndGroove(bar);
      EXPECT_GE(contrastRatio(handle, groove), kControlMinimum)
          << handle.name().toStdString() << " on " << groove.name().toStdString();
      EXPECT_TRUE(colorNear(handle, blend(VelmStyle::scrollHandleColor(bar), groove), 3));
    }
  }
}

// An unticked check box's edge, as drawn, against the row it sits on: the window, and a list's
// base, as the results' file lines are. Also after the application sets a style of its own.
TEST_F(Contrast, UntickedCheckBoxesKeepAVisibleEdge) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    Host host({200, 100});
    for (const QPalette::ColorRole row : {QPalette::Window, QPalette::Base}) {
      SCOPED_TRACE(row == QPalette::Window ? "on the window" : "on a list");
      auto* line = new QWidget(&host);
      line->setGeometry(0, row == QPalette::Window ? 0 : 50, 200, 50);
      line->setBackgroundRole(row);
      line->setAutoFillBackground(true);
      auto* box = new QCheckBox(line);
      box->setGeometry(10, 10, 40, 30);
      host.show();
      // Asked of the style that draws it, which it is given as it is polished.
      box->ensurePolished();
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect indicator =
          box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      ASSERT_GT(indicator.width(), 4);
      const QImage image = grabImage(line);
      const QPoint at = box->mapTo(line, indicator.topLeft());
      const QColor background = image.pixelColor(at.x() - 3, at.y() + indicator.height() / 2);
      for (const QPoint edge : {QPoint(at.x(), at.y() + indicator.height() / 2),
                                QPoint(at.x() + indicator.width() / 2, at.y()),
                                QPoint(at.x() + indicator.width() - 1, at.y() + indicator.height() / 2),
                                QPoint(at.x() + indicator.width() / 2, at.y() + indicator.height() - 1)}) {
        const QColor border = image.pixelColor(edge);
        EXPECT_GE(contrastRatio(border, background), kControlMinimum)
            << border.name().toStdString() << " on " << background.name().toStdString();
      }
    }
  }
}

TEST_F(Contrast, PanelsKeepAnOutlineWhereContrastIsRaised) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
    Host host({500, 400});
    auto* form = new OstraForm(&host);
    form->setGeometry(0, 0, 500, 200);
    QWidget* panel = form->addSection(QStringLiteral("Apps"))->panel();
    form->addSection()->addRow(ostraLabelledRow(QStringLiteral("Version"), new QWidget(), nullptr));
    const VelmStep step{.id = "a",
                        .title = QStringLiteral("Connect"),
                        .actionTitle = QStringLiteral("Connect"),
                        .why = QStringLiteral("The assistant needs the tool registered first.")};
    VelmSteps steps({step}, &host);
    steps.setGeometry(0, 220, 500, 80);
    host.show();
    VelmStepRow* row = steps.row("a");
    row->whyButton()->click();
    ASSERT_NE(row->popover(), nullptr);
    struct Edge {
      const char* what;
      QWidget* widget;
      QColor behind;  // what the edge is seen against
    };
    const Edge edges[] = {{"panel", panel, c.window},
                          {"step row", row, c.window},
                          {"popover", row->popover(), c.window}};
    for (const Edge& e : edges) {
      SCOPED_TRACE(e.what);
      const QImage image = grabImage(e.widget);
      const QColor edge = image.pixelColor(image.width() / 2, 0);
      const QColor inside = image.pixelColor(image.width() / 2, 3);
      if (look.highContrast) {
        EXPECT_GE(contrastRatio(edge, e.behind), kControlMinimum)
            << edge.name().toStdString() << " against " << e.behind.name().toStdString();
        EXPECT_GE(contrastRatio(edge, inside), kControlMinimum);
      }
    }
    row->popover()->hide();
  }
}

}  // namespace
