/*
 * Paints a filled strip or a one-pixel outline in one colour on top of its parent.
 */
#include "shell/shape.h"

#include <QPainter>

namespace kestrel {

Shape::Shape(QWidget* parent, Kind kind, QRect geometry, QColor color)
    : QWidget(parent), kind_(kind), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(geometry);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (kind_ == Kind::Line) {
        painter.fillRect(rect(), color_);
        return;
    }
    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a 1-pixel pen covers one pixel more than the QRect's size each way.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kestrel
