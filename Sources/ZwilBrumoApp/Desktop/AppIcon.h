#pragma once
// The application's icon, drawn: two overlapping white pages, the front one ticked, on the
// ZwilBrumo brand's gradient square. The same drawing as share/app.velmora.zwilbrumo.svg; the
// installed PNG sizes are rendered from it. Needs only Qt GUI.

#include <QIcon>

class QPainter;

namespace zwil {

// Paints the icon into the square (0, 0, side, side).
void paintAppIcon(QPainter& painter, double side);

// The icon at the usual sizes.
QIcon appIcon();

}  // namespace zwil
