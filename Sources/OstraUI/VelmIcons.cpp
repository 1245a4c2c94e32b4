/*
 * Two fixed-size square widgets that paint a decoration: the application's window icon, or a white
 * symbol on a brand-filled rounded square. Both look up what they draw at paint time, so a new
 * icon or appearance shows at the next repaint.
 */
#include "OstraUI/VelmIcons.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

VelmAppIcon::VelmAppIcon(int size, QWidget* parent) : QWidget(parent) {
  velmInstallAccessibility();
  setFixedSize(size, size);
}

void VelmAppIcon::paintEvent(QPaintEvent*) {
  const QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) return;  // no icon: an empty square of the same size
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The size is in logical pixels; the ratio keeps the icon sharp on scaled screens, asking for
  // 128 device pixels for a 64-point icon at ratio 2.
  const QPixmap pixmap = icon.pixmap(size(), devicePixelRatioF());
  painter.drawPixmap(rect(), pixmap);
}

VelmBadgeIcon::VelmBadgeIcon(std::string systemImage, int size, QWidget* parent)
    : QWidget(parent), systemImage_(std::move(systemImage)) {
  velmInstallAccessibility();
  setFixedSize(size, size);
}

void VelmBadgeIcon::paintEvent(QPaintEvent*) {
  const VelmResolved r = velmResolve(this);
  const QRectF bounds(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  square.addRoundedRect(bounds, cornerRadius(), cornerRadius());
  painter.fillPath(square, r.fill(bounds));
  // Centres the symbol: a side of 100 gives a symbol of 46, whose box starts at 50 - 23 = 27 on
  // both axes.
  const double s = symbolSize();
  VelmSymbols::paint(painter, QRectF(bounds.center().x() - s / 2, bounds.center().y() - s / 2, s, s),
                     systemImage_, Qt::white);
}

}  // namespace ostra
