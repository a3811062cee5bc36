#pragma once
// The pointer's picture as the X server shows it now, read back through its XFixes extension:
// what the user sees of a cursor, after the toolkit has handed it over.

#include <QImage>
#include <QPoint>
#include <optional>

namespace kestrel::test {

struct ShownCursor {
    QImage picture;  // in screen pixels, premultiplied alpha
    QPoint hotSpot;  // in the picture's pixels
};

// Empty without a display or when the server has no XFixes.
std::optional<ShownCursor> CursorOnTheXServer();

}  // namespace kestrel::test
