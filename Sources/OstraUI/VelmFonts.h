#pragma once
// The text styles the kit uses (body, callout, caption, headline, title 2, title 3), as fonts of
// the application's family at fixed pixel sizes, so a point of the design is one logical pixel.

#include <QFont>

namespace ostra {

enum class VelmTextStyle { body, callout, caption, headline, title2, title3 };

QFont velmFont(VelmTextStyle style);
QFont velmFont(VelmTextStyle style, QFont::Weight weight);

}  // namespace ostra
