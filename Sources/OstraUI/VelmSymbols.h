#pragma once
// The kit's symbols by their design names ("checkmark.circle.fill"), mapped once to freedesktop
// icon-theme names. A symbol is painted from the icon theme when it has the icon, recoloured,
// else from our own drawing, so every symbol shows on a system without an icon theme.
// Main thread (icon themes are a GUI-thread facility).

#include <string_view>

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace ostra::VelmSymbols {

// The freedesktop icon name of a symbol; empty for a name the kit does not know.
QString themeName(std::string_view symbol);
// Whether the kit draws this symbol itself when the theme lacks it (unknown names get a plain
// rounded square).
bool isDrawn(std::string_view symbol);
// Paints the symbol fitted into `box` in one colour.
void paint(QPainter& painter, const QRectF& box, std::string_view symbol, const QColor& color);
// The symbol as an icon in one colour, for standard buttons and labels.
QIcon icon(std::string_view symbol, const QColor& color);

}  // namespace ostra::VelmSymbols
