/*
 * Builds the interface font by asking the font database for the preferred family first, then
 * setting size and weight on whichever font was found.
 */
#include "shell/layout_units.h"

#include <QFontDatabase>

namespace kestrel {

QFont UiFont(double points, bool bold) {
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                     ? QFont(QStringLiteral("Tahoma"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Guides Qt's font matching towards a sans-serif face if the family itself can't be matched.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace kestrel
