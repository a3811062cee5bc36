#pragma once
// Real mouse gestures on a picture box, as QTest delivers them: a move to the spot first, then
// the press and the release, the way a hand moves a mouse.

#include <QPoint>
#include <QWidget>
#include <vector>

namespace kestrel::test {

// The centre of canvas cell (x, y), 16 pixels a cell.
QPoint Cell(int x, int y);
void ClickAt(QWidget& box, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A move to `at` with no button held, delivered at once. Unlike ClickAt's moves it does not go
// through the real pointer, whose motion a real X server reports later.
void HoverAt(QWidget& box, QPoint at);
// Press at the first point, move through the others with the button held, release at the last.
void Drag(QWidget& box, const std::vector<QPoint>& path);

}  // namespace kestrel::test
