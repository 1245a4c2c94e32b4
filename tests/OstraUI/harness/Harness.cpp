/*
 * Drives widgets with synthetic mouse clicks, renders them into images, measures the colours found
 * there, and gathers accessibility events from Qt and from the kit into one list. The pixel
 * helpers chain: a grab gives the image, a search over it gives one colour, and that colour goes
 * into the tolerance or contrast check. Qt's accessibility hook is a plain function, so the
 * recorder reaches its live object through one static pointer and only one recorder may exist at a
 * time. The fixture sets the shared environment before and after each test.
 */
#include "Harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "OstraCore/VelmRGB.h"

namespace ostra_test {

Host::Host(QSize size) {
  setAutoFillBackground(true);
  resize(size);
}

void clickByObjectName(QWidget* root, const QString& name) {
  // findChild looks at descendants only, so the root's own name is compared first.
  QWidget* target = root->objectName() == name ? root : root->findChild<QWidget*>(name);
  ASSERT_NE(target, nullptr) << "no widget named " << name.toStdString();
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

void answerNextMessageBox(QMessageBox::StandardButton button) {
  // The timer must be armed before the code that opens the box: a modal exec() blocks its caller,
  // and its nested event loop is what runs these timeouts.
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopped before the click, because the click can run handlers that open another box, and a
    // further timeout would answer that one too.
    poll->stop();
    poll->deleteLater();
    // button() gives null when the box lacks that standard button; rejecting still closes the box,
    // so the waiting caller gets control back.
    if (QAbstractButton* b = box->button(button)) b->click();
    else box->reject();
  });
  poll->start();
}

QImage grabImage(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance) {
  // The bound is inclusive: with tolerance 2, 100 against 102 passes and 100 against 103 fails.
  const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.red(), expected.red()) || off(actual.green(), expected.green()) ||
      off(actual.blue(), expected.blue()) || off(actual.alpha(), expected.alpha()))
    return ::testing::AssertionFailure()
           << actual.name(QColor::HexArgb).toStdString() << " is not within " << tolerance
           << " of " << expected.name(QColor::HexArgb).toStdString();
  return ::testing::AssertionSuccess();
}

QColor blend(const QColor& over, const QColor& under) {
  const double a = over.alphaF();
  // For example, 1.0 at alpha 0.25 over 0.2 gives 0.25 + 0.15 = 0.4. The result is opaque.
  const auto mix = [a](double o, double u) { return o * a + u * (1 - a); };
  return QColor::fromRgbF(static_cast<float>(mix(over.redF(), under.redF())),
                          static_cast<float>(mix(over.greenF(), under.greenF())),
                          static_cast<float>(mix(over.blueF(), under.blueF())));
}

QColor strongestInk(const QImage& image, const QColor& background, QRect area) {
  if (area.isNull()) area = image.rect();
  // An area wholly outside the image becomes empty, the loops do not run, and the background comes
  // back.
  area &= image.rect();
  QColor strongest = background;
  // Starting below zero lets the first pixel win even at distance 0; on a tie the earlier pixel
  // stays.
  int farthest = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int d = std::abs(c.red() - background.red()) +
                    std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue());
      if (d > farthest) {
        farthest = d;
        strongest = c;
      }
    }
  return strongest;
}

double contrastRatio(const QColor& a, const QColor& b) {
  // name() writes #rrggbb without alpha, so a translucent colour has to go through blend first.
  return ostra::VelmRGB(a.name().toStdString()).contrast(ostra::VelmRGB(b.name().toStdString()));
}

AccessibilityRecorder* AccessibilityRecorder::current_ = nullptr;

AccessibilityRecorder::AccessibilityRecorder() {
  current_ = this;
  previous_ = QAccessible::installUpdateHandler(&AccessibilityRecorder::handle);
  kitEvents_ = QObject::connect(&ostra::VelmAccessibleEvents::instance(), &ostra::VelmAccessibleEvents::posted,
                                [this](QWidget* widget, QAccessible::Event type, const QString& name) {
                                  // Already seen through Qt when a screen reader is attached.
                                  if (!events_.empty() && events_.back().object == widget &&
                                      events_.back().type == type)
                                    return;
                                  // Only the last event is compared, so a different event in
                                  // between lets the same pair be recorded again.
                                  events_.push_back({widget, type, name});
                                });
}

AccessibilityRecorder::~AccessibilityRecorder() {
  // The lambda captures this and the connection has no receiver object to end it, so it must be
  // cut here.
  QObject::disconnect(kitEvents_);
  QAccessible::installUpdateHandler(previous_);
  current_ = nullptr;
}

void AccessibilityRecorder::handle(QAccessibleEvent* event) {
  if (!current_) return;
  QString name;
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(event->object()))
    name = iface->text(QAccessible::Name);
  current_->events_.push_back({event->object(), event->type(), name});
}

std::vector<AccessibilityRecorder::Event> AccessibilityRecorder::of(const QObject* object,
                                                                    QAccessible::Event type) const {
  // The stored object pointer turns null when its widget is destroyed, so events of a deleted
  // widget no longer match its old address.
  std::vector<Event> found;
  for (const Event& e : events_)
    if (e.object == object && e.type == type) found.push_back(e);
  return found;
}

void KitTest::SetUp() { setSystem(false, false, false); }

void KitTest::TearDown() { setSystem(false, false, false); }

void KitTest::setSystem(bool dark, bool highContrast, bool reduceMotion) {
  ostra::VelmEnvironment::instance().setSystemAppearance({dark, highContrast, reduceMotion});
}

}  // namespace ostra_test
