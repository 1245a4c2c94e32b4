/*
 * Draws the application icon from vector shapes and renders it at seven pixel sizes. appIcon runs
 * paintAppIcon once per size on a transparent image, and all coordinates are fractions of the
 * side, so the proportions stay the same.
 */
#include "ZwilBrumoApp/Desktop/AppIcon.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "OstraCore/VelmBrand.h"

namespace zwil {

namespace {

QColor colour(const ostra::VelmRGB& rgb) {
  return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b));
}

}  // namespace

void paintAppIcon(QPainter& painter, double side) {
  const ostra::VelmPalette& palette = ostra::VelmBrands::zwilbrumo().palette(false);
  const auto at = [side](double x) { return x * side; };
  // Paired with restore at the end, so the caller's pen, brush and hints come back unchanged.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QLinearGradient fill(0, 0, side, side);
  fill.setColorAt(0, colour(palette.fillStart));
  fill.setColorAt(1, colour(palette.fillEnd));
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(0, 0, side, side), at(0.225), at(0.225));
  QColor back(Qt::white);
  back.setAlphaF(0.55f);
  painter.setBrush(back);
  // Painted before the opaque front page, which covers it where they overlap, from 0.38 to 0.62 of
  // the width.
  painter.drawRoundedRect(QRectF(at(0.22), at(0.18), at(0.40), at(0.48)), at(0.06), at(0.06));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(at(0.38), at(0.34), at(0.40), at(0.48)), at(0.06), at(0.06));
  QPainterPath tick;
  tick.moveTo(at(0.48), at(0.59));
  tick.lineTo(at(0.55), at(0.66));
  tick.lineTo(at(0.69), at(0.50));
  // Without this the open tick path would be filled with white as a triangle.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour(palette.fillEnd), at(0.055), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(tick);
  painter.restore();
}

// Needs a running QGuiApplication, because it creates pixmaps.
QIcon appIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, side);
    // Painting must end before the image is converted, since the painter is still active on it.
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace zwil
