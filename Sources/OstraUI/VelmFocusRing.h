#pragma once
// The keyboard focus as every control of the kit's windows shows it: a ring in the brand's tint
// (lightened in the dark scheme) along the control's edge, with a gap of the window's background
// inside it, so the ring stands out against the window (the tint passes the contrast audit on every
// window background) and stays apart from what the control paints itself (a brand fill, a selection
// border in the tint, a style's bevel). The ring shows whenever the control has the focus, however
// it came there: a key, a click, or the program moving it. Main thread.

#include <QColor>
#include <QRectF>

class QPainter;

namespace ostra {

struct VelmResolved;

inline constexpr double kVelmFocusRingWidth = 2;
inline constexpr double kVelmFocusRingGap = 2;
// The room a control keeps for the ring and its gap inside its edge.
inline constexpr double kVelmFocusRingRoom = kVelmFocusRingWidth + kVelmFocusRingGap;

// The ring's colour in the widget's appearance.
QColor velmFocusRingColor(const VelmResolved& resolved);

// Paints the ring inside `bounds` with corners of `radius`, and its gap in the window's colour
// over whatever the control painted there; returns what is left inside the ring and its gap for
// the control itself.
QRectF velmPaintFocusRing(QPainter& painter, const QRectF& bounds, double radius,
                          const VelmResolved& resolved);

}  // namespace ostra
