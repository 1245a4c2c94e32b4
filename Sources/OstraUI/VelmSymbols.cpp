/*
 * Turns a symbol name into a one-colour picture, taken from the desktop's icon theme where it has
 * a fitting icon and drawn from a path otherwise. One table pairs each known name with a theme
 * icon name and a function that builds its path in the unit square. Painting asks the theme first,
 * then falls back to the path, which is built on first need and kept in a static cache without a
 * lock, so calls must stay on one thread. A name outside the table gets a placeholder shape. Icons
 * are made by running the same painting at several sizes.
 */
#include "OstraUI/VelmSymbols.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <unordered_map>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>

namespace ostra::VelmSymbols {

namespace {

// A drawing in the unit square: the area to fill.
using Drawing = std::function<QPainterPath()>;

// Drawings are written in the unit square, but Qt flattens curves for strokes and boolean
// operations with a tolerance meant for pixels: curves are worked at this scale and come back
// as fine polygons.
constexpr double kGrid = 256;

// Brings grid coordinates back to the unit square: 128 becomes 0.5.
QPainterPath fromGrid(const QPainterPath& path) {
  return QTransform::fromScale(1 / kGrid, 1 / kGrid).map(path);
}

// Turns a line into the area a round pen covers, so that it can be united with other areas or cut
// out of them. Path and width must grow by the same factor: a width of 0.08 becomes 20.48 on the
// grid.
QPainterPath stroked(const QPainterPath& path, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width * kGrid);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  QPainterPath outline;
  // Flattening happens while the outline is still at grid size; after the scale back the same
  // tolerance would leave visible corners.
  for (const QPolygonF& polygon :
       stroker.createStroke(QTransform::fromScale(kGrid, kGrid).map(path)).simplified().toFillPolygons())
    outline.addPolygon(polygon);
  // Merges the polygons into one outline, still on the grid for the same reason.
  outline = outline.simplified();
  return fromGrid(outline);
}

// The path stays open: a caller that needs a closed shape calls closeSubpath() itself. An empty
// list gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (QPointF p : points) {
    if (first) path.moveTo(p);
    else path.lineTo(p);
    first = false;
  }
  return path;
}

// Built from 96 straight segments rather than an ellipse, so later boolean operations in the unit
// square have no curve to flatten. Each segment spans 3.75 degrees, and at radius 0.5 strays less
// than 0.0003 from the true circle.
QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  constexpr int kSteps = 96;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = 2 * std::numbers::pi * i / kSteps;
    const QPointF p = centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// Disc and ring share an outer edge, so filled and outlined symbols look equally large: the ring's
// stroke reaches 0.42 + 0.08 / 2 = 0.46.
QPainterPath disc() { return circle({0.5, 0.5}, 0.46); }
QPainterPath ring() { return stroked(circle({0.5, 0.5}, 0.42), 0.08); }

QPainterPath check(double scale) {
  const auto at = [scale](double x, double y) {
    return QPointF(0.5 + (x - 0.5) * scale, 0.5 + (y - 0.5) * scale);
  };
  return stroked(polyline({at(0.2, 0.53), at(0.42, 0.74), at(0.8, 0.28)}), 0.13 * scale);
}

QPainterPath cross(double half) {
  QPainterPath path = polyline({{0.5 - half, 0.5 - half}, {0.5 + half, 0.5 + half}});
  path.addPath(polyline({{0.5 + half, 0.5 - half}, {0.5 - half, 0.5 + half}}));
  return stroked(path, 0.1);
}

// A dot over a stem, both placed relative to the centre so that `k` shrinks them towards it. At
// full size the dot spans y 0.245 to 0.375 and the stem 0.43 to 0.75; the small one leaves room
// inside a ring.
QPainterPath infoMark(bool small) {
  const double k = small ? 0.8 : 1.0;
  QPainterPath path = circle({0.5, 0.5 - 0.19 * k}, 0.065 * k);
  path.addRoundedRect(QRectF(0.5 - 0.05 * k, 0.5 - 0.07 * k, 0.1 * k, 0.32 * k), 0.03, 0.03);
  return path;
}

// The 0.14 taken off the bar leaves the gap and the room for the dot. With 0.36 and 0.8 the bar
// runs from 0.36 to 0.66 and the dot from 0.705 to 0.815, slightly past `bottom`.
QPainterPath exclamation(double top, double bottom) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0.455, top, 0.09, bottom - top - 0.14), 0.04, 0.04);
  path.addPath(circle({0.5, bottom - 0.04}, 0.055));
  return path;
}

QPainterPath triangle() {
  QPainterPath path = polyline({{0.5, 0.1}, {0.93, 0.86}, {0.07, 0.86}});
  // Without the closing side a stroke would have round caps at the lower left corner and no left
  // edge.
  path.closeSubpath();
  return path;
}

QPainterPath octagon() {
  QPainterPath path;
  for (int i = 0; i < 8; ++i) {
    // The 22.5 degree offset puts flat sides, not corners, at the top, bottom, left and right.
    const double a = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
    const QPointF p(0.5 + 0.47 * std::cos(a), 0.5 + 0.47 * std::sin(a));
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

QPainterPath seal() {
  QPainterPath path;
  const int points = 24;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * std::numbers::pi * i / points;
    // Odd corners lie further in than even ones, so 24 corners make 12 points. The count must stay
    // even, or two outer corners would meet where the outline closes.
    const double r = i % 2 ? 0.41 : 0.47;
    const QPointF p(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

QPainterPath folder() {
  QPainterPath path;
  path.moveTo(0.08, 0.24);
  path.lineTo(0.38, 0.24);
  path.lineTo(0.46, 0.33);
  path.lineTo(0.92, 0.33);
  path.lineTo(0.92, 0.82);
  path.lineTo(0.08, 0.82);
  path.closeSubpath();
  return path;
}

// Two wings back from `tip` of an arrow running in direction `angle` (radians, y down).
QPainterPath arrowHead(QPointF tip, double angle) {
  // 2.5 radians is about 143 degrees, so each wing trails back about 37 degrees off the shaft. The
  // wings meet at the tip in one polyline, which gives the stroke a round join there.
  const double a1 = angle + 2.5, a2 = angle - 2.5;
  return polyline({tip + QPointF(0.16 * std::cos(a1), 0.16 * std::sin(a1)), tip,
                   tip + QPointF(0.16 * std::cos(a2), 0.16 * std::sin(a2))});
}

// Built on the first call and kept for the life of the program. The drawings are functions, so a
// symbol the theme supplies never has its path worked out. Several names share a theme icon, such
// as the filled and outlined folder; those differ only when drawn from their paths.
const std::unordered_map<std::string, std::pair<const char*, Drawing>>& table() {
  static const std::unordered_map<std::string, std::pair<const char*, Drawing>> kTable = {
      {"checkmark", {"object-select-symbolic", [] { return check(1.0); }}},
      {"circle", {"radio-symbolic", [] { return ring(); }}},
      {"checkmark.circle.fill",
       {"emblem-ok-symbolic", [] { return disc().subtracted(check(0.72)); }}},
      {"info.circle.fill",
       {"dialog-information-symbolic", [] { return disc().subtracted(infoMark(false)); }}},
      {"info.circle",
       {"dialog-information-symbolic", [] { return ring().united(infoMark(true)); }}},
      {"exclamationmark.triangle.fill",
       {"dialog-warning-symbolic",
        [] {
          // The stroke rounds the corners and widens the triangle by 0.04 all round. The mark is
          // cut out as a hole, so whatever lies behind the symbol shows through it.
          return stroked(triangle(), 0.08).united(triangle()).subtracted(exclamation(0.36, 0.8));
        }}},
      {"exclamationmark.triangle",
       {"dialog-warning-symbolic",
        [] { return stroked(triangle(), 0.08).united(exclamation(0.38, 0.78)); }}},
      {"xmark.octagon.fill",
       {"dialog-error-symbolic", [] { return octagon().subtracted(cross(0.17)); }}},
      {"xmark.circle.fill",
       {"window-close-symbolic", [] { return disc().subtracted(cross(0.16)); }}},
      {"checkmark.seal.fill",
       {"security-high-symbolic", [] { return seal().subtracted(check(0.66)); }}},
      {"checkmark.seal",
       {"security-high-symbolic", [] { return stroked(seal(), 0.07).united(check(0.6)); }}},
      {"folder", {"folder-symbolic", [] { return stroked(folder(), 0.08); }}},
      {"folder.fill", {"folder-symbolic", [] { return folder().united(stroked(folder(), 0.06)); }}},
      {"trash",
       {"user-trash-symbolic",
        [] {
          // The body is left open at the top because the lid line closes it visually. All parts go
          // through one stroke, which merges them where they touch.
          QPainterPath p = polyline({{0.22, 0.3}, {0.28, 0.88}, {0.72, 0.88}, {0.78, 0.3}});
          p.addPath(polyline({{0.12, 0.24}, {0.88, 0.24}}));
          p.addPath(polyline({{0.38, 0.24}, {0.42, 0.12}, {0.58, 0.12}, {0.62, 0.24}}));
          p.addPath(polyline({{0.42, 0.4}, {0.43, 0.76}}));
          p.addPath(polyline({{0.58, 0.4}, {0.57, 0.76}}));
          return stroked(p, 0.07);
        }}},
      {"magnifyingglass",
       {"edit-find-symbolic",
        [] {
          QPainterPath p = circle({0.42, 0.42}, 0.28);
          // The handle starts just outside the lens's centre line, which crosses the diagonal at
          // about 0.618; the 0.1 pen makes the two overlap.
          p.addPath(polyline({{0.63, 0.63}, {0.88, 0.88}}));
          return stroked(p, 0.1);
        }}},
      {"eye",
       {"view-reveal-symbolic",
        [] {
          QPainterPath p;
          p.moveTo(0.06, 0.5);
          // A quadratic curve reaches only halfway to its control point: with 0.02 the upper lid
          // peaks at y = 0.26.
          p.quadTo(0.5, 0.02, 0.94, 0.5);
          p.quadTo(0.5, 0.98, 0.06, 0.5);
          return stroked(p, 0.07).united(circle({0.5, 0.5}, 0.14));
        }}},
      {"doc.text",
       {"text-x-generic-symbolic",
        [] {
          QPainterPath p = polyline({{0.2, 0.08}, {0.6, 0.08}, {0.8, 0.28}, {0.8, 0.92}, {0.2, 0.92}});
          // The page must be closed before the text lines are added: closeSubpath() acts on the
          // latest subpath, which would then be a line.
          p.closeSubpath();
          for (double y : {0.45, 0.6, 0.75}) p.addPath(polyline({{0.34, y}, {0.66, y}}));
          return stroked(p, 0.07);
        }}},
      {"doc",
       {"text-x-generic-symbolic",
        [] {
          QPainterPath p = polyline({{0.2, 0.08}, {0.6, 0.08}, {0.8, 0.28}, {0.8, 0.92}, {0.2, 0.92}});
          p.closeSubpath();
          p.addPath(polyline({{0.6, 0.08}, {0.6, 0.28}, {0.8, 0.28}}));
          return stroked(p, 0.07);
        }}},
      {"photo",
       {"image-x-generic-symbolic",
        [] {
          QPainterPath p;
          p.addRoundedRect(QRectF(0.08, 0.18, 0.84, 0.64), 0.08, 0.08);
          p.addPath(polyline({{0.14, 0.74}, {0.38, 0.48}, {0.56, 0.64}, {0.68, 0.54}, {0.86, 0.72}}));
          return stroked(p, 0.07).united(circle({0.68, 0.36}, 0.07));
        }}},
      {"film",
       {"video-x-generic-symbolic",
        [] {
          QPainterPath p;
          p.addRoundedRect(QRectF(0.14, 0.08, 0.72, 0.84), 0.06, 0.06);
          p.addPath(polyline({{0.3, 0.08}, {0.3, 0.92}}));
          p.addPath(polyline({{0.7, 0.08}, {0.7, 0.92}}));
          p.addPath(polyline({{0.3, 0.5}, {0.7, 0.5}}));
          return stroked(p, 0.07);
        }}},
      {"waveform",
       {"audio-x-generic-symbolic",
        [] {
          QPainterPath p;
          const double heights[] = {0.2, 0.46, 0.72, 0.36, 0.6, 0.28, 0.14};
          for (int i = 0; i < 7; ++i) {
            // The seven bars run from x = 0.14 to 0.86 and are centred on y = 0.5; the round caps
            // add 0.035 at each end.
            const double x = 0.14 + 0.12 * i, h = heights[i];
            p.addPath(polyline({{x, 0.5 - h / 2}, {x, 0.5 + h / 2}}));
          }
          return stroked(p, 0.07);
        }}},
      {"photo.on.rectangle.angled",
       {"image-x-generic-symbolic",
        [] {
          QPainterPath p;
          p.addRoundedRect(QRectF(0.08, 0.3, 0.7, 0.56), 0.06, 0.06);
          // Only two edges of the card behind are drawn, those that show past the front one.
          p.addPath(polyline({{0.22, 0.22}, {0.86, 0.14}, {0.92, 0.64}}));
          p.addPath(polyline({{0.12, 0.8}, {0.34, 0.56}, {0.5, 0.7}, {0.6, 0.62}, {0.74, 0.78}}));
          return stroked(p, 0.06).united(circle({0.6, 0.44}, 0.06));
        }}},
      {"icloud",
       {"folder-remote-symbolic",
        [] {
          // The discs and the base are united before the stroke, so only the outer contour is
          // drawn; stroked one by one, their inner arcs would cross the cloud.
          QPainterPath p = circle({0.36, 0.58}, 0.2).united(circle({0.58, 0.46}, 0.24));
          p = p.united(circle({0.76, 0.62}, 0.16));
          QPainterPath base;
          base.addRect(QRectF(0.26, 0.6, 0.5, 0.18));
          return stroked(p.united(base), 0.07);
        }}},
      {"hammer",
       {"applications-engineering-symbolic",
        [] {
          // A squat striking block, a narrower neck and a claw bending down, square to a
          // stout handle: at caption sizes a thin or pointed head reads as an arrow.
          QPainterPath block;
          block.addRect(QRectF(0.6, 0.04, 0.32, 0.42));
          QPainterPath neck;
          neck.moveTo(0.62, 0.12);
          neck.lineTo(0.26, 0.12);
          neck.quadTo(0.1, 0.16, 0.04, 0.44);
          neck.quadTo(0.2, 0.34, 0.3, 0.36);
          neck.lineTo(0.62, 0.36);
          neck.closeSubpath();
          QPainterPath handle;
          handle.addRect(QRectF(0.4, 0.3, 0.2, 0.66));
          // The parts overlap, so they are merged into one outline; the last clean-up runs at grid
          // size and the result returns to the unit square.
          const QPainterPath hammer = fromGrid(QTransform::fromScale(kGrid, kGrid)
                                                   .map(block.united(neck).united(handle))
                                                   .simplified());
          // Upright: its straight edges stay sharp at caption sizes, where a tilt blurs them.
          return QTransform().translate(0.5, 0.5).scale(0.9, 0.9).translate(-0.5, -0.5).map(hammer);
        }}},
      {"lock.shield",
       {"security-high-symbolic",
        [] {
          QPainterPath s;
          s.moveTo(0.5, 0.06);
          s.lineTo(0.86, 0.2);
          s.quadTo(0.86, 0.72, 0.5, 0.94);
          s.quadTo(0.14, 0.72, 0.14, 0.2);
          s.closeSubpath();
          QPainterPath lock;
          lock.addRoundedRect(QRectF(0.36, 0.46, 0.28, 0.22), 0.03, 0.03);
          QPainterPath shackle;
          // A whole ellipse centred on the top edge of the lock's body: its lower half disappears
          // into the body in the union, leaving the arch.
          shackle.addEllipse(QPointF(0.5, 0.46), 0.09, 0.1);
          return stroked(s, 0.07).united(lock).united(stroked(shackle, 0.05));
        }}},
      {"arrow.counterclockwise",
       {"view-refresh-symbolic",
        [] {
          QPainterPath p;
          // arcMoveTo() starts the arc without a line from the origin. The sweep runs
          // counter-clockwise from 100 degrees through 290 to 390, which is 30, leaving a gap of
          // 70 degrees.
          p.arcMoveTo(QRectF(0.14, 0.14, 0.72, 0.72), 100);
          p.arcTo(QRectF(0.14, 0.14, 0.72, 0.72), 100, 290);
          // The head at the arc's end (30 degrees), pointing along its counter-clockwise run.
          const double end = 30 * std::numbers::pi / 180;
          // 0.36 is half the arc's box. Arc angles run upwards while y runs down, hence the minus;
          // the tip lies at about (0.81, 0.32).
          const QPointF tip(0.5 + 0.36 * std::cos(end), 0.5 - 0.36 * std::sin(end));
          // The direction is the derivative of (cos t, -sin t), that is (-sin t, -cos t), given to
          // atan2 as y, then x. At 30 degrees it points up and to the left.
          p.addPath(arrowHead(tip, std::atan2(-std::cos(end), -std::sin(end))));
          return stroked(p, 0.08);
        }}},
      {"arrow.down.circle",
       {"go-down-symbolic",
        [] {
          QPainterPath p = polyline({{0.5, 0.26}, {0.5, 0.72}});
          // With y running down, a quarter turn points downwards.
          p.addPath(arrowHead({0.5, 0.74}, std::numbers::pi / 2));
          return ring().united(stroked(p, 0.08));
        }}},
      {"arrow.uturn.backward.circle",
       {"edit-undo-symbolic",
        [] {
          QPainterPath p;
          p.moveTo(0.3, 0.42);
          p.lineTo(0.58, 0.42);
          p.quadTo(0.74, 0.42, 0.74, 0.56);
          p.quadTo(0.74, 0.7, 0.58, 0.7);
          p.lineTo(0.46, 0.7);
          p.addPath(arrowHead({0.28, 0.42}, std::numbers::pi));
          return ring().united(stroked(p, 0.07));
        }}},
      {"menubar.dock.rectangle",
       {"preferences-desktop-display-symbolic",
        [] {
          QPainterPath p;
          p.addRoundedRect(QRectF(0.08, 0.16, 0.84, 0.68), 0.08, 0.08);
          p.addPath(polyline({{0.08, 0.28}, {0.92, 0.28}}));
          p.addPath(polyline({{0.3, 0.74}, {0.7, 0.74}}));
          return stroked(p, 0.06);
        }}},
      {"gearshape",
       {"emblem-system-symbolic",
        [] {
          // Eight teeth around a ring with a hole.
          QPainterPath gear = circle({0.5, 0.5}, 0.32);
          // One upright tooth is turned about the centre in steps of 45 degrees. It reaches down
          // to y = 0.26 and the wheel up to 0.18, so they overlap and fuse in the union.
          for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRect(QRectF(0.43, 0.06, 0.14, 0.2));
            gear = gear.united(
                QTransform().translate(0.5, 0.5).rotate(45.0 * i).translate(-0.5, -0.5).map(tooth));
          }
          // The hole is cut last, out of the finished wheel.
          return gear.subtracted(circle({0.5, 0.5}, 0.13));
        }}},
      {"sparkles",
       {"starred-symbolic",
        [] {
          // A large four-pointed star and a small one above it.
          const auto star = [](QPointF c, double r) {
            // Each side bends towards the centre, its control point, which gives hollow flanks
            // between the four points.
            QPainterPath p;
            p.moveTo(c.x(), c.y() - r);
            p.quadTo(c, QPointF(c.x() + r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() + r));
            p.quadTo(c, QPointF(c.x() - r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() - r));
            return p;
          };
          return star({0.42, 0.58}, 0.36).united(star({0.78, 0.22}, 0.17));
        }}},
  };
  return kTable;
}

// A hollow rounded square, so that an unknown name still leaves something visible.
QPainterPath unknownDrawing() {
  QPainterPath p;
  p.addRoundedRect(QRectF(0.14, 0.14, 0.72, 0.72), 0.14, 0.14);
  return stroked(p, 0.08);
}

// A null pixmap tells paint() to use the path instead; an empty name or one the theme lacks gives
// that.
QPixmap themePixmap(const QString& name, int side) {
  if (name.isEmpty() || !QIcon::hasThemeIcon(name)) return {};
  return QIcon::fromTheme(name).pixmap(side, side);
}

}  // namespace

// An unknown symbol gives a null string, which themePixmap() turns down.
QString themeName(std::string_view symbol) {
  const auto it = table().find(std::string(symbol));
  return it == table().end() ? QString() : QString::fromLatin1(it->second.first);
}

// False does not mean that nothing is painted: paint() then uses the theme-independent
// placeholder.
bool isDrawn(std::string_view symbol) { return table().contains(std::string(symbol)); }

void paint(QPainter& painter, const QRectF& box, std::string_view symbol, const QColor& color) {
  const double side = std::min(box.width(), box.height());
  // The largest square centred in the box, so the symbol is never stretched: a 40 by 20 box at the
  // origin gives a side of 20 starting at x = 10.
  const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Asked for in device pixels and rounded up, so the icon stays sharp on dense screens: a side of
  // 15 at ratio 1.5 needs 22.5, so 23.
  const int pixels = static_cast<int>(std::ceil(side * ratio));
  QPixmap fromTheme = themePixmap(themeName(symbol), pixels);
  if (!fromTheme.isNull()) {
    // Symbolic theme icons are one-colour shapes: keep the shape, take our colour.
    QPainter tint(&fromTheme);
    // SourceIn replaces the colour but multiplies in the icon's own alpha, so soft edges survive.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(fromTheme.rect(), color);
    // The pixmap must have no active painter when it is drawn below.
    tint.end();
    painter.drawPixmap(square, fromTheme, QRectF(fromTheme.rect()));
    return;
  }
  // Each drawing is worked out once: its boolean path operations cost far more than painting it.
  static std::unordered_map<std::string, QPainterPath> drawn;
  // One lookup both finds and inserts; `added` is true only for the first request of a name. Size
  // and colour are not part of the key, because the cached path is in the unit square and has no
  // colour.
  auto [cached, added] = drawn.try_emplace(std::string(symbol));
  if (added) {
    const auto it = table().find(std::string(symbol));
    cached->second = it == table().end() ? unknownDrawing() : it->second.second();
  }
  const QPainterPath& path = cached->second;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Moves and scales the unit square onto the target square. With no pen, only the area is filled;
  // a pen would be scaled up along with the path.
  painter.translate(square.topLeft());
  painter.scale(side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(path);
  painter.restore();
}

// The colour is baked into the pixmaps, so a change of palette needs a new icon.
QIcon icon(std::string_view symbol, const QColor& color) {
  QIcon result;
  for (int side : {16, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    // A new pixmap's contents are undefined until filled, and the symbol covers only part of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, side, side), symbol, color);
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace ostra::VelmSymbols
