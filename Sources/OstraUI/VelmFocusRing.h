#pragma once
// The keyboard focus as the kit's own painted controls show it: a ring in the brand's tint along
// the control's edge, with a gap of the window's background inside it, so the ring stands out
// against the window (the tint passes the contrast audit on every window background) and stays
// apart from what the control paints itself (a brand fill, a selection border in the tint).
// Main thread.

#include <QColor>
#include <QRectF>

class QPainter;

namespace ostra {

struct VelmResolved;

inline constexpr double kVelmFocusRingWidth = 2;
inline constexpr double kVelmFocusRingGap = 2;

// The ring's colour in the widget's appearance.
QColor velmFocusRingColor(const VelmResolved& resolved);

// Paints the ring inside `bounds` with corners of `radius`; returns what is left inside the ring
// and its gap for the control itself.
QRectF velmPaintFocusRing(QPainter& painter, const QRectF& bounds, double radius,
                          const VelmResolved& resolved);

}  // namespace ostra
