/*
 * Paints one square picture, choosing its source at each paint: the icon until setThumbnail has
 * stored a usable image, that image afterwards.
 */
#include "ZwilBrumoApp/Views/FileLinePicture.h"

#include <QPainter>
#include <QPainterPath>

namespace zwil {

FileLinePicture::FileLinePicture(QIcon icon, int side, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)) {
  ostra::velmInstallAccessibility();
  setFixedSize(side, side);
}

void FileLinePicture::setThumbnail(const QImage& image) {
  // A null image gives a null pixmap, which brings the icon back.
  thumbnail_ = QPixmap::fromImage(image);
  update();
}

void FileLinePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  QPainterPath clip;
  clip.addRoundedRect(box, kCornerRadius, kCornerRadius);
  painter.setClipPath(clip);
  const qreal ratio = devicePixelRatioF();
  const QPixmap shown = thumbnail_.isNull()
                            ? icon_.pixmap(size(), ratio)
                            : thumbnail_;
  // A null pixmap measures zero, and the scale below divides by its size.
  if (shown.isNull()) return;
  // Stretched to fill the square; the overflow is clipped.
  const QSizeF source = shown.deviceIndependentSize();
  // The larger ratio covers the square: a 72x48 picture in 36 points takes max(0.5, 0.75), is
  // drawn 54x36 and loses 9 points at each side.
  const double scale = std::max(box.width() / source.width(), box.height() / source.height());
  const QSizeF drawn = source * scale;
  const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2,
                      drawn.width(), drawn.height());
  // The source rectangle counts the pixmap's own pixels, the target logical points.
  painter.drawPixmap(target, shown, QRectF(QPointF(0, 0), shown.size()));
}

}  // namespace zwil
