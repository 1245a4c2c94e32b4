/*
 * A timer advances an angle and asks for a repaint, and painting draws a faint full ring with an
 * arc over it at that angle. The timer runs only between the show and hide events, so a hidden
 * spinner does no work.
 */
#include "ZwilBrumoApp/Views/BusySpinner.h"

#include <algorithm>

#include <QAccessible>
#include <QPainter>

#include "OstraUI/VelmResolved.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

BusySpinner::BusySpinner(int diameter, QWidget* parent) : QWidget(parent) {
  ostra::velmInstallAccessibility();
  setFixedSize(diameter, diameter);
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // 30 degrees every 50 ms makes a full turn in 12 steps, 600 ms.
    angle_ = (angle_ + 30) % 360;
    update();
  });
}

QString BusySpinner::accessibleLabel() const { return textL("In progress", "Đang xử lý"); }

void BusySpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double line = std::max(2.0, width() / 10.0);
  // A pen is centred on its path, so the box shrinks by half a line on each side: at diameter 16
  // the line is 2 and the box 14 wide.
  const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  QColor track = resolved.semantic().secondary;
  track.setAlphaF(0.25);
  painter.setPen(QPen(track, line));
  painter.drawEllipse(box);
  painter.setPen(QPen(resolved.tint(), line, Qt::SolidLine, Qt::RoundCap));
  // Qt counts sixteenths of a degree anticlockwise from three o'clock: 90 is the top, and the
  // minus signs make both the turning and the 100 degree sweep clockwise.
  painter.drawArc(box, (90 - angle_) * 16, -100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
  timer_.start();
  QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace zwil
