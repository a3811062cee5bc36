#include "shell/tool_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace kestrel {

namespace {

constexpr int kCursorSide = 32;
// The tool's picture sits below and right of the cross hairs, clear of the pixel under them.
constexpr QPoint kCursorToolAt(14, 14);

// The outline of the tool's picture in a 16 x 16 square, and the parts filled black.
struct ToolShape {
    QPainterPath outline;
    QPainterPath filled;
    bool dashed = false;
};

ToolShape ShapeOf(FrameTool tool) {
    ToolShape s;
    switch (tool) {
        case FrameTool::Pencil:
            s.outline.moveTo(2, 14);
            s.outline.lineTo(3, 10);
            s.outline.lineTo(11, 2);
            s.outline.lineTo(14, 5);
            s.outline.lineTo(6, 13);
            s.outline.closeSubpath();
            s.filled.moveTo(2, 14);
            s.filled.lineTo(3, 11);
            s.filled.lineTo(5, 13);
            s.filled.closeSubpath();
            break;
        case FrameTool::Eraser:
            s.outline.addRect(1, 5, 14, 7);
            s.filled.addRect(1, 5, 5, 7);
            break;
        case FrameTool::Line:
            s.outline.moveTo(3, 13);
            s.outline.lineTo(13, 3);
            s.filled.addRect(1, 11, 4, 4);
            s.filled.addRect(11, 1, 4, 4);
            break;
        case FrameTool::Rectangle:
            s.outline.addRect(2, 4, 12, 8);
            break;
        case FrameTool::Fill:
            // A tipped bucket and the drop it pours.
            s.outline.moveTo(2, 7);
            s.outline.lineTo(7, 2);
            s.outline.lineTo(12, 7);
            s.outline.lineTo(7, 12);
            s.outline.closeSubpath();
            s.filled.addEllipse(12, 9, 3, 5);
            break;
        case FrameTool::Eyedropper:
            s.outline.moveTo(2, 14);
            s.outline.lineTo(10, 6);
            s.filled.addEllipse(9, 2, 5, 5);
            break;
        case FrameTool::Select:
            s.outline.addRect(2, 3, 12, 10);
            s.dashed = true;
            break;
        case FrameTool::ReplaceColour:
            s.filled.addRect(1, 1, 8, 8);
            s.outline.addRect(7, 7, 8, 8);
            break;
    }
    return s;
}

// Black lines on a white border, so that the picture shows on every colour of the frame.
void DrawTool(QPainter& painter, FrameTool tool) {
    const ToolShape s = ShapeOf(tool);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(s.outline);
    painter.drawPath(s.filled);
    painter.fillPath(s.outline, Qt::white);
    painter.setPen(QPen(Qt::black, 1, s.dashed ? Qt::DashLine : Qt::SolidLine));
    painter.drawPath(s.outline);
    painter.fillPath(s.filled, Qt::black);
}

void DrawLayer(QPainter& painter, ViewLayer layer) {
    switch (layer) {
        case ViewLayer::PixelGrid:
            painter.setPen(QPen(Qt::black, 1));
            for (int k = 1; k <= 15; k += 7) {
                painter.drawLine(k, 1, k, 15);
                painter.drawLine(1, k, 15, k);
            }
            painter.setPen(QPen(Qt::gray, 1));
            for (int k = 1; k < 15; k += 7) {
                painter.drawLine(k + 3, 1, k + 3, 15);
                painter.drawLine(1, k + 3, 15, k + 3);
            }
            break;
        case ViewLayer::TileGrid:
            painter.setPen(QPen(Qt::red, 1));
            painter.drawRect(1, 1, 14, 14);
            painter.drawLine(8, 1, 8, 15);
            painter.drawLine(1, 8, 15, 8);
            break;
        case ViewLayer::Checkerboard:
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    painter.fillRect(
                        x * 4, y * 4, 4, 4,
                        (x + y) % 2 == 0 ? QColor(204, 204, 204) : QColor(102, 102, 102));
                }
            }
            break;
        case ViewLayer::OnionSkin:
            // The frame before, faint, under the current one.
            painter.fillRect(1, 1, 9, 9, QColor(0, 0, 0, 80));
            painter.fillRect(6, 6, 9, 9, Qt::white);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(6, 6, 8, 8);
            break;
    }
}

// A transparent square of `side` window pixels, `ratio` screen pixels each.
QPixmap Blank(int side, qreal ratio = 1) {
    const int pixels = qCeil(side * ratio);
    QPixmap picture(pixels, pixels);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

template <typename Draw>
QIcon IconDrawnBy(Draw draw) {
    QPixmap picture = Blank(kToolIconSide);
    QPainter painter(&picture);
    draw(painter);
    painter.end();
    return QIcon(picture);
}

}  // namespace

QIcon LayerIcon(ViewLayer layer) {
    return IconDrawnBy([layer](QPainter& painter) { DrawLayer(painter, layer); });
}

QIcon ToolIcon(FrameTool tool) {
    return IconDrawnBy([tool](QPainter& painter) { DrawTool(painter, tool); });
}

QCursor ToolCursor(FrameTool tool, qreal devicePixelRatio) {
    QPixmap picture = Blank(kCursorSide, devicePixelRatio);
    QPainter painter(&picture);
    // Cross hairs with a gap where they meet: the pixel itself stays visible.
    const int c = kToolCursorHotSpot.x();
    const QLine hairs[] = {
        {c, 0, c, c - 2}, {c, c + 2, c, 2 * c}, {0, c, c - 2, c}, {c + 2, c, 2 * c, c}};
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(hairs, static_cast<int>(std::size(hairs)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLines(hairs, static_cast<int>(std::size(hairs)));
    painter.translate(kCursorToolAt);
    DrawTool(painter, tool);
    painter.end();
    // Qt's X11 plugin hands the hot spot to the X server as it is, in the picture's own pixels;
    // the other platforms convert it from the window's pixels themselves.
    const qreal spotScale =
        QGuiApplication::platformName() == QLatin1String("xcb") ? devicePixelRatio : 1;
    const QPoint spot = (QPointF(kToolCursorHotSpot) * spotScale).toPoint();
    return QCursor(picture, spot.x(), spot.y());
}

}  // namespace kestrel
