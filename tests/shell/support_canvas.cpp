#include "support_canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace kestrel::test {

QPoint Cell(int x, int y) {
    return {x * 16 + 8, y * 16 + 8};
}

namespace {

// Qt drops a move to the position the pointer already has, even in another window, so the
// pointer comes from one pixel away.
void MoveTo(QWidget& box, QPoint at) {
    QTest::mouseMove(&box, at + QPoint(1, 1));
    QTest::mouseMove(&box, at);
}

}  // namespace

void ClickAt(QWidget& box, QPoint at, Qt::MouseButton button) {
    MoveTo(box, at);
    QTest::mouseClick(&box, button, {}, at);
}

void HoverAt(QWidget& box, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, box.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
}

void Drag(QWidget& box, const std::vector<QPoint>& path) {
    MoveTo(box, path.front());
    QTest::mousePress(&box, Qt::LeftButton, {}, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        QTest::mouseMove(&box, path[i]);
    }
    QTest::mouseRelease(&box, Qt::LeftButton, {}, path.back());
}

}  // namespace kestrel::test
