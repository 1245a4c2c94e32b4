#pragma once
// Helpers for driving and looking at kit widgets without a display (offscreen platform): click
// by object name, answer modal dialogs, sample pixels of a grab, compare colours with a
// tolerance, and record accessibility events.

#include <functional>
#include <vector>

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "OstraUI/VelmAccessibility.h"
#include "OstraUI/VelmEnvironment.h"

namespace ostra_test {

// A top-level host for widgets under test, painted in the window colour, shown offscreen.
class Host : public QWidget {
 public:
  explicit Host(QSize size = {480, 360});
};

// Clicks (press and release with the mouse, at its centre) the widget named `name` below `root`.
// Fails the test when there is none.
void clickByObjectName(QWidget* root, const QString& name);

// Answers the next modal dialog that opens with `button` (the dialog must be a QMessageBox),
// as soon as it is open. Returns at once; the answer happens while the caller's code waits on
// the dialog.
void answerNextMessageBox(QMessageBox::StandardButton button);

// The widget's pixels as rendered now (ARGB32, device pixel ratio 1).
QImage grabImage(QWidget* widget);

// `actual` equals `expected` within `tolerance` per channel (out of 255).
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 2);

// `over` (with its alpha) composed on opaque `under`.
QColor blend(const QColor& over, const QColor& under);

// The pixel of `image` (within `area`, or all of it) farthest from `background`: the core of a
// stroke or glyph drawn on it.
QColor strongestInk(const QImage& image, const QColor& background, QRect area = {});

// The WCAG contrast ratio of two opaque colours: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// Records the accessibility events posted while it lives: those Qt delivers (only while a
// screen reader is attached, so none on the offscreen platform) and those the kit posts.
class AccessibilityRecorder {
 public:
  struct Event {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;  // the object's accessible name when the event was posted
  };

  AccessibilityRecorder();
  ~AccessibilityRecorder();
  AccessibilityRecorder(const AccessibilityRecorder&) = delete;
  AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

  const std::vector<Event>& events() const { return events_; }
  std::vector<Event> of(const QObject* object, QAccessible::Event type) const;
  void clear() { events_.clear(); }

 private:
  static void handle(QAccessibleEvent* event);
  static AccessibilityRecorder* current_;
  QMetaObject::Connection kitEvents_;
  QAccessible::UpdateHandler previous_;
  std::vector<Event> events_;
};

// The four appearance forms a look is checked in.
struct Look {
  const char* name;
  bool dark;
  bool highContrast;
};
inline constexpr Look kLooks[] = {{"light", false, false},
                                  {"dark", true, false},
                                  {"light high contrast", false, true},
                                  {"dark high contrast", true, true}};

// Puts the desktop's appearance back to the fallbacks when a test ends.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void setSystem(bool dark, bool highContrast, bool reduceMotion = false);
};

}  // namespace ostra_test
