#pragma once
// The window layouts are given in twips (1/1440 inch); at 96 dpi 15 twips are one pixel.

#include <QFont>

namespace kestrel {

constexpr int Px(int twips) {
    return (twips * 2 + 15) / 30;
}

// "Tahoma" at the given size where it is installed, the system's sans-serif font elsewhere.
QFont UiFont(double points, bool bold = false);

}  // namespace kestrel
