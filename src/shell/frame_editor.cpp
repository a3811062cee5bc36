#include "shell/frame_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "display/color.h"
#include "display/drawing.h"

namespace kestrel {

namespace {

const QColor kPixelGridColor(128, 128, 128);
const QColor kTileBorderColor(255, 0, 0);

std::int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

std::int16_t ButtonsCode(Qt::MouseButtons buttons) {
    std::int16_t code = 0;
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons.testFlag(b)) {
            code = static_cast<std::int16_t>(code | ButtonCode(b));
        }
    }
    return code;
}

}  // namespace

FrameCanvas::FrameCanvas(QWidget* parent, FrameEditorInput& input, const SpriteDocument& document)
    : QWidget(parent), input_(input), document_(document) {
    setObjectName(QStringLiteral("canvas"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(QCursor(QPixmap(QStringLiteral(":/kestrel/cursor_pen.png")), 1, 30));
}

void FrameCanvas::Rebuild() {
    const LoadedSprite& sprite = document_.session.sprite;
    const std::vector<std::int32_t> pixels = FrameImage(sprite);
    const int width = pixels.empty() ? 0 : sprite.TileColumns * kTileSide;
    const int height = pixels.empty() ? 0 : sprite.TileRows * kTileSide;
    frame_ = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame_.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] =
                0xFF000000u | static_cast<QRgb>(pixels[static_cast<std::size_t>(y * width + x)]);
        }
    }
    const int zoom = input_.Zoom();
    // One pixel more for the closing grid line on the right and at the bottom.
    setFixedSize(std::max(width * zoom + 1, 1), std::max(height * zoom + 1, 1));
    update();
}

void FrameCanvas::RefreshPixels(const std::vector<GridCell>& pixels) {
    const LoadedSprite& sprite = document_.session.sprite;
    const int zoom = input_.Zoom();
    for (const GridCell& p : pixels) {
        const auto index = FramePixelIndex(sprite, p);
        if (!index || !frame_.rect().contains(p.x, p.y) ||
            sprite.Pixels[*index] >= sprite.Palette.size()) {
            continue;
        }
        frame_.setPixel(
            p.x, p.y,
            0xFF000000u | static_cast<QRgb>(GbaColorToDib(sprite.Palette[sprite.Pixels[*index]])));
        update(p.x * zoom, p.y * zoom, zoom + 1, zoom + 1);
    }
}

void FrameCanvas::RefreshTile(std::int32_t tile) {
    const LoadedSprite& sprite = document_.session.sprite;
    if (tile < 0 || tile >= TilesInFrame(sprite)) {
        return;
    }
    std::vector<GridCell> pixels;
    const int left = tile % sprite.TileColumns * kTileSide;
    const int top = tile / sprite.TileColumns * kTileSide;
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            pixels.push_back({left + x, top + y});
        }
    }
    RefreshPixels(pixels);
}

void FrameCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    const int zoom = input_.Zoom();
    // Only the frame pixels under the exposed area are scaled, so a painted pixel costs its own
    // square, not the whole frame.
    const QRect source = QRect(QPoint(area.left() / zoom, area.top() / zoom),
                               QPoint(area.right() / zoom, area.bottom() / zoom))
                             .intersected(frame_.rect());
    if (source.isEmpty()) {
        return;
    }
    painter.drawImage(QRect(source.left() * zoom, source.top() * zoom, source.width() * zoom,
                            source.height() * zoom),
                      frame_, source);
    const int width = frame_.width() * zoom;
    const int height = frame_.height() * zoom;
    const auto lines = [&](int every, const QColor& colour) {
        painter.setPen(colour);
        for (int x = source.left(); x <= source.right() + 1; ++x) {
            if (x % every == 0) {
                painter.drawLine(x * zoom, area.top(), x * zoom, std::min(area.bottom(), height));
            }
        }
        for (int y = source.top(); y <= source.bottom() + 1; ++y) {
            if (y % every == 0) {
                painter.drawLine(area.left(), y * zoom, std::min(area.right(), width), y * zoom);
            }
        }
    };
    if (zoom >= kPixelGridZoom) {
        lines(1, kPixelGridColor);
    }
    lines(kTileSide, kTileBorderColor);
}

void FrameCanvas::AfterInput() {
    // A preview or a selection may have changed anywhere; the frame's own pixels come through
    // the document.
    update();
    emit Handled();
}

void FrameCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseDown(ButtonCode(event->button()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()));
    AfterInput();
}

void FrameCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseMove(ButtonsCode(event->buttons()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()));
    AfterInput();
}

void FrameCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseUp(ButtonCode(event->button()), static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
    AfterInput();
}

void FrameCanvas::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    auto* editor = qobject_cast<FrameEditor*>(window());
    if (editor != nullptr && event->angleDelta().y() != 0) {
        event->angleDelta().y() > 0 ? editor->ZoomIn() : editor->ZoomOut();
    }
    event->accept();
}

FrameEditor::FrameEditor(QWidget* owner, SpriteDocument& document, SpriteEditor& editor,
                         const StringTable& strings)
    : QWidget(owner, Qt::Window),
      canvas(nullptr, input_, document),
      document_(document),
      input_(document, editor) {
    setObjectName(QStringLiteral("frmFrameEditor"));
    setWindowTitle(QString::fromStdString(strings.Text(1506)));
    scroller.setObjectName(QStringLiteral("scroller"));
    scroller.setWidget(&canvas);
    scroller.setAlignment(Qt::AlignCenter);
    lblStatus.setObjectName(QStringLiteral("lblStatus"));
    layout_.addWidget(&scroller, 1);
    layout_.addWidget(&lblStatus);
    connect(&zoomInKey_, &QShortcut::activated, this, &FrameEditor::ZoomIn);
    connect(&zoomInPlusKey_, &QShortcut::activated, this, &FrameEditor::ZoomIn);
    connect(&zoomOutKey_, &QShortcut::activated, this, &FrameEditor::ZoomOut);
    connect(&canvas, &FrameCanvas::Handled, this, [this] {
        lblStatus.setText(QString::fromStdString(input_.Status()));
        emit Edited();
    });
    document_.AddObserver(*this);
    Rezoomed();
}

FrameEditor::~FrameEditor() {
    document_.RemoveObserver(*this);
    // The canvas belongs to the scroll area only while this window lives.
    scroller.takeWidget();
}

void FrameEditor::Rezoomed() {
    canvas.Rebuild();
    // Large enough for the frame up to 512 x 512 and the status line; larger frames scroll.
    const QSize frame = canvas.size().boundedTo(QSize(kFrameFitSide + 1, kFrameFitSide + 1));
    scroller.setMinimumSize(frame + QSize(4, 4));
    adjustSize();
}

void FrameEditor::ZoomIn() {
    input_.ZoomIn();
    Rezoomed();
}

void FrameEditor::ZoomOut() {
    input_.ZoomOut();
    Rezoomed();
}

void FrameEditor::DocumentChanged(const DocumentChange& change) {
    switch (change.what) {
        case DocumentChange::What::Pixels:
            canvas.RefreshTile(change.tile);
            break;
        case DocumentChange::What::Palette:
            canvas.Rebuild();
            break;
        case DocumentChange::What::Frame:
            if (canvas.FrameImageAt1x().size() !=
                QSize(document_.session.sprite.TileColumns * kTileSide,
                      document_.session.sprite.TileRows * kTileSide)) {
                input_.FitFrame();
            }
            Rezoomed();
            break;
        case DocumentChange::What::ChangedFlag:
        case DocumentChange::What::History:
            break;
    }
}

}  // namespace kestrel
