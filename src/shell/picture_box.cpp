#include "shell/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrel {
namespace {

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// A move reports the buttons held, with the same codes combined.
int ButtonsCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), backColor_(palette().color(QPalette::Base)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::DrawPixels(std::span<const std::int32_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) {
        return;
    }
    FitImage();
    // Opaque copy of the source: the DIB pixels leave the top byte 0, Qt wants it 0xff.
    QImage source(width, height, QImage::Format_RGB32);
    // A frame too large for memory gets a null image, which has no scan lines to fill.
    if (source.isNull()) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(source.scanLine(y));
        const auto row = pixels.subspan(static_cast<std::size_t>(y) * width, width);
        for (int x = 0; x < width; ++x) {
            line[x] = static_cast<std::uint32_t>(row[static_cast<std::size_t>(x)]) | 0xff000000u;
        }
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(image_.rect(), source);
    update();
}

void PictureBox::Clear() {
    FitImage();
    image_.fill(backColor_);
    update();
}

void PictureBox::SetBackColor(QColor color) {
    // As with a real picture box, a new background colour clears the picture; the window sets
    // the swatches after every mouse event, mostly to the colour they already have.
    if (color == backColor_) {
        return;
    }
    backColor_ = color;
    Clear();
}

void PictureBox::FitImage() {
    if (image_.size() != size()) {
        // A resized box starts from its background; the next draw fills it.
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(backColor_);
    }
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    FitImage();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseDown(ButtonCode(event->button()), static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseUp(ButtonCode(event->button()), static_cast<float>(p.x()), static_cast<float>(p.y()));
    // Like a push button, a box is clicked by releasing the left button over it.
    if (event->button() == Qt::LeftButton && rect().contains(p.toPoint())) {
        emit Click();
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press still counts as a press, so the click sequence stays as without it.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseMove(ButtonsCode(event->buttons()), static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
}

}  // namespace kestrel
