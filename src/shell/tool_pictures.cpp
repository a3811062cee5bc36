#include "shell/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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

}  // namespace

QIcon ToolIcon(FrameTool tool) {
    QPixmap picture(kToolIconSide, kToolIconSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    DrawTool(painter, tool);
    return QIcon(picture);
}

QCursor ToolCursor(FrameTool tool) {
    QPixmap picture(kCursorSide, kCursorSide);
    picture.fill(Qt::transparent);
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
    return QCursor(picture, kToolCursorHotSpot.x(), kToolCursorHotSpot.y());
}

}  // namespace kestrel
