/*
 * Runs the window in which a sprite's frame is drawn on, enlarged. The canvas turns mouse events
 * into calls of the input object, and the window does the same for shortcuts and tool buttons;
 * both then redraw from that object's tool, zoom, selection and preview. Changes to the sprite
 * itself come back through DocumentChanged, which refreshes the canvas, the frame strip, the
 * swatches and the title. fitting_ decides which size leads: while it is set the zoom follows the
 * window, otherwise Rezoomed makes the window follow the zoom.
 */
#include "shell/frame_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "display/color.h"
#include "display/drawing.h"
#include "shell/tool_pictures.h"
#include "shell/window_placement.h"

namespace kestrel {

namespace {

const QColor kPixelGridColor(128, 128, 128);
const QColor kTileBorderColor(255, 0, 0);
const QColor kCheckerLight(204, 204, 204);
const QColor kCheckerDark(153, 153, 153);
constexpr qreal kOnionOpacity = 0.3;
// In screen pixels, so the squares stay the same size at every zoom.
constexpr int kCheckerSquare = 8;
// The canvas's room on the smallest screens, below which the frame scrolls.
constexpr int kMinFrameSide = 64;
// Below this the frame opens larger, over the main window, rather than beside it.
constexpr int kMinBesideSide = 256;
// The clipboard's own form of a block (BlockBytes), pasted as it is.
const QString kIndicesMime = QStringLiteral("application/x-kestrel-indices");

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

// A move event carries all the buttons held, so their codes are joined with OR; with none held the
// result is 0.
std::int16_t ButtonsCode(Qt::MouseButtons buttons) {
    std::int16_t code = 0;
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons.testFlag(b)) {
            code = static_cast<std::int16_t>(code | ButtonCode(b));
        }
    }
    return code;
}

std::uint8_t ModifiersCode(Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::ShiftModifier) ? kShiftModifier : 0;
}

// A frame number before the first or past the last gives a null image. Its size differs from the
// frame's, so paintEvent leaves it out, and callers may pass current - 1 and current + 1
// unchecked.
QImage NeighbourImage(const std::vector<QImage>& frames, int frame) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        return {};
    }
    return frames[static_cast<std::size_t>(frame)];
}

}  // namespace

// Only stores the references to the input object and the document; both must outlive the canvas.
FrameCanvas::FrameCanvas(QWidget* parent, FrameEditorInput& input, const SpriteDocument& document)
    : QWidget(parent), input_(input), document_(document) {
    setObjectName(QStringLiteral("canvas"));
    setMouseTracking(true);
    // Qt does not clear the background before painting, so paintEvent has to fill the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Always opaque, in QRgb order. An index past the palette's end gives black instead of a read
// outside it.
QRgb FrameCanvas::Colour(std::uint8_t index) const {
    const LoadedSprite& sprite = document_.Session().sprite;
    return index < sprite.Palette.size()
               ? 0xFF000000u | static_cast<QRgb>(GbaColorToDib(sprite.Palette[index]))
               : 0xFF000000u;
}

// The layers decide whether index 0 is stored transparent in frame_, so a changed layer needs the
// image built again, not only a repaint.
void FrameCanvas::SetLayers(const CanvasLayers& layers) {
    layers_ = layers;
    Rebuild();
}

void FrameCanvas::SetNeighbours(QImage previous, QImage next) {
    previous_ = std::move(previous);
    next_ = std::move(next);
    update();
}

void FrameCanvas::SetToolCursor(const QCursor& cursor) {
    toolCursor_ = cursor;
    // Without this reset a pointer still over the selection would look unchanged to ShowCursor,
    // and the tool's cursor would stay where the move cursor belongs.
    overSelection_ = false;
    setCursor(toolCursor_);
    ShowCursor();
}

// Shows the move cursor while the select tool's pointer is over the selection. The cursor is set
// only when that state changes, as this runs on every mouse move.
void FrameCanvas::ShowCursor() {
    const auto selection = input_.Selection();
    const bool over =
        input_.Tool() == FrameTool::Select && hover_ && selection && selection->Contains(*hover_);
    if (over != overSelection_) {
        overSelection_ = over;
        setCursor(over ? QCursor(Qt::SizeAllCursor) : toolCursor_);
    }
}

void FrameCanvas::Rebuild() {
    const LoadedSprite& sprite = document_.Session().sprite;
    const GridCell size = FrameSize(sprite);
    // One image pixel per sprite pixel; the zoom is applied only when painting.
    frame_ = QImage(size.x, size.y, QImage::Format_ARGB32);
    // Starts from transparent black, so RefreshTile compares against known values rather than a
    // new image's uninitialised memory.
    frame_.fill(0);
    RefreshTile(-1);
    const int zoom = input_.Zoom();
    // One pixel more for the closing grid line on the right and at the bottom.
    setFixedSize(std::max(size.x * zoom + 1, 1), std::max(size.y * zoom + 1, 1));
    update();
}

// Brings frame_ up to date for one tile, or for all of them when tile is negative. Only the
// single-tile form asks for repaints; Rebuild, which passes -1, repaints the whole canvas itself.
void FrameCanvas::RefreshTile(std::int32_t tile) {
    const LoadedSprite& sprite = document_.Session().sprite;
    const std::int32_t tiles = TilesInFrame(sprite);
    const std::int32_t first = tile < 0 ? 0 : tile;
    const std::int32_t last = tile < 0 ? tiles - 1 : tile;
    // A tile past the frame, or an image still sized for an earlier frame, would make the loops
    // write outside frame_.
    if (first >= tiles || frame_.size() != QSize(FrameSize(sprite).x, FrameSize(sprite).y)) {
        return;
    }
    // Index 0 lets the checkerboard or the neighbouring frames show through.
    const bool seeThrough = layers_.checkerboard || layers_.onionSkin;
    const int zoom = input_.Zoom();
    for (std::int32_t t = first; t <= last; ++t) {
        // Tiles run left to right, then down: with 4 columns, tile 6 lies in column 2 of row 1,
        // both counted from 0.
        const int left = t % sprite.TileColumns * kTileSide;
        const int top = t / sprite.TileColumns * kTileSide;
        for (int y = 0; y < kTileSide; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame_.scanLine(top + y));
            for (int x = 0; x < kTileSide; ++x) {
                // Pixels holds the tiles one after another, each row by row, so the position
                // counts whole tiles first and then the place inside this one.
                const std::uint8_t index =
                    sprite.Pixels[static_cast<std::size_t>(t) * kTilePixels +
                                  static_cast<std::size_t>(y * kTileSide + x)];
                const QRgb colour = Colour(index);
                // Index 0 keeps its colour bits and loses its alpha, which lets paintEvent draw
                // frame_ over the layers beneath.
                const QRgb shown = index == 0 && seeThrough ? colour & 0x00FFFFFFu : colour;
                // Only the pixels that look different are drawn again: a stroke changes one or
                // two pixels of the tile it tells of.
                if (line[left + x] != shown) {
                    line[left + x] = shown;
                    // The extra pixel takes in the grid lines on the square's right and lower
                    // edges.
                    if (tile >= 0) {
                        update((left + x) * zoom, (top + y) * zoom, zoom + 1, zoom + 1);
                    }
                }
            }
        }
    }
}

// Paints from the bottom up: window colour, checkerboard or colour 0, neighbouring frames, the
// frame, preview, grids, selection, hover mark. A later layer covers an earlier one, so the order
// matters.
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
    // The source pixels scaled back to the screen, in whole squares. At zoom 8 an exposed span
    // from 20 to 29 touches pixels 2 and 3, so the target runs from 16 to 31.
    const QRect target(source.left() * zoom, source.top() * zoom, source.width() * zoom,
                       source.height() * zoom);
    const auto square = [zoom](GridCell p) { return QRect(p.x * zoom, p.y * zoom, zoom, zoom); };
    if (layers_.checkerboard) {
        painter.fillRect(target, kCheckerLight);
        const QRect cells = target.intersected(area);
        // Squares are counted from the canvas's own corner, so a partial repaint joins the pattern
        // already on screen.
        for (int y = cells.top() / kCheckerSquare; y <= cells.bottom() / kCheckerSquare; ++y) {
            for (int x = cells.left() / kCheckerSquare; x <= cells.right() / kCheckerSquare; ++x) {
                if ((x + y) % 2 == 1) {
                    painter.fillRect(QRect(x * kCheckerSquare, y * kCheckerSquare, kCheckerSquare,
                                           kCheckerSquare)
                                         .intersected(target),
                                     kCheckerDark);
                }
            }
        }
    } else if (layers_.onionSkin) {
        // With no checkerboard the neighbours lie on the palette's colour 0, which the transparent
        // pixels of frame_ then show.
        painter.fillRect(target, QColor::fromRgb(Colour(0)));
    }
    if (layers_.onionSkin) {
        painter.setOpacity(kOnionOpacity);
        for (const QImage* neighbour : {&previous_, &next_}) {
            // Also drops the null image given for a neighbour that does not exist. The sizes must
            // match because source is measured in pixels of frame_.
            if (neighbour->size() == frame_.size()) {
                painter.drawImage(target, *neighbour, source);
            }
        }
        painter.setOpacity(1.0);
    }
    painter.drawImage(target, frame_, source);
    for (const PreviewPixel& p : input_.Preview()) {
        painter.fillRect(square(p.at), QColor::fromRgb(Colour(p.index)));
    }
    const int width = frame_.width() * zoom;
    const int height = frame_.height() * zoom;
    // Draws a line at each multiple of `every` pixels. The loops go one past the last source pixel
    // to reach the closing edge: a frame 64 wide at zoom 8 has its last line at 512, inside the
    // 513 wide canvas.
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
    if (layers_.pixelGrid && zoom >= kPixelGridZoom) {
        lines(1, kPixelGridColor);
    }
    // After the pixel grid, so that red wins where both fall on the same line.
    if (layers_.tileGrid) {
        lines(kTileSide, kTileBorderColor);
    }
    if (const auto selection = input_.Selection()) {
        const QRect box(selection->x * zoom, selection->y * zoom, selection->width * zoom,
                        selection->height * zoom);
        // White beneath black dashes stays visible on light and dark pixels alike.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(box);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(box);
    }
    if (hover_) {
        // The pixel the tool will change.
        painter.setPen(QPen(Qt::white, 1));
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's size. At zoom 8
        // the white outline takes pixels 0 to 7 of the square and the black one 1 to 6, so neither
        // leaves it.
        painter.drawRect(square(*hover_).adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(square(*hover_).adjusted(1, 1, -2, -2));
    }
}

// The smallest rectangle round the preview, the selection and the hover mark, in screen pixels
// with a margin for their outlines. A lone hover mark on pixel (3, 2) at zoom 8 covers (24, 16)
// with size 8 x 8 and gives (23, 15) with size 11 x 11.
QRect FrameCanvas::OverlayRect() const {
    const int zoom = input_.Zoom();
    QRect cells;
    for (const PreviewPixel& p : input_.Preview()) {
        cells |= QRect(p.at.x, p.at.y, 1, 1);
    }
    if (const auto selection = input_.Selection()) {
        cells |= QRect(selection->x, selection->y, selection->width, selection->height);
    }
    if (hover_) {
        cells |= QRect(hover_->x, hover_->y, 1, 1);
    }
    if (cells.isEmpty()) {
        return {};
    }
    return QRect(cells.x() * zoom, cells.y() * zoom, cells.width() * zoom, cells.height() * zoom)
        .adjusted(-1, -1, 2, 2);
}

void FrameCanvas::AfterInput() {
    // Only where the preview, the selection or the hover mark was or is now; the frame's own
    // pixels come through the document.
    const QRect overlay = OverlayRect();
    // The old rectangle erases the marks where they were, the new one draws them where they are.
    update(overlay_ | overlay);
    overlay_ = overlay;
    emit Handled();
}

void FrameCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseDown(ButtonCode(event->button()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()), ModifiersCode(event->modifiers()));
    AfterInput();
}

void FrameCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseMove(ButtonsCode(event->buttons()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()), ModifiersCode(event->modifiers()));
    hover_ = input_.PixelAt(static_cast<float>(p.x()), static_cast<float>(p.y()));
    ShowCursor();
    AfterInput();
}

void FrameCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    input_.MouseUp(ButtonCode(event->button()), static_cast<float>(p.x()),
                   static_cast<float>(p.y()), ModifiersCode(event->modifiers()));
    AfterInput();
}

void FrameCanvas::leaveEvent(QEvent* /*event*/) {
    // The mark is cleared before OverlayRect is asked, so overlay_ no longer counts it; the old
    // rectangle is repainted to erase it.
    hover_.reset();
    update(overlay_);
    overlay_ = OverlayRect();
}

void FrameCanvas::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event passes on to the scroll area, which scrolls as usual.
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
      strip(nullptr, document),
      swatches(this, document, editor),
      document_(document),
      editor_(editor),
      strings_(strings),
      input_(document, editor) {
    setObjectName(QStringLiteral("frmFrameEditor"));
    toolBar.setObjectName(QStringLiteral("toolBar"));
    viewBar.setObjectName(QStringLiteral("viewBar"));
    scroller.setObjectName(QStringLiteral("scroller"));
    scroller.setWidget(&canvas);
    scroller.setAlignment(Qt::AlignCenter);
    scroller.viewport()->installEventFilter(this);
    lblStatus.setObjectName(QStringLiteral("lblStatus"));
    lblZoom.setObjectName(QStringLiteral("lblZoom"));
    const auto text = [&](std::uint16_t id) { return QString::fromStdString(strings_.Text(id)); };

    // Pictures, with the names and keys as tool tips: the bar stays narrow enough for the window
    // to open beside the main window.
    toolBar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar.setIconSize(QSize(kToolIconSide, kToolIconSide));
    for (std::size_t i = 0; i < std::size(kToolKeys); ++i) {
        // Names come from the string table by position: entry i of kToolKeys has text 1901 + i.
        const ToolKey& k = kToolKeys[i];
        QAction* action =
            toolBar.addAction(ToolIcon(k.tool), text(static_cast<std::uint16_t>(1901 + i)) +
                                                    QStringLiteral(" (%1)").arg(k.key));
        action->setShortcut(QKeySequence(QString(QChar(k.key))));
        action->setCheckable(true);
        toolGroup_.addAction(action);
        const char key = k.key;
        connect(action, &QAction::triggered, this, [this, key] {
            // The input object decides which tool is active; AfterCommand then sets the check
            // marks from it rather than from the click.
            input_.ToolKeyPressed(key);
            AfterCommand();
        });
        toolActions[i] = action;
    }
    actCopyToNext = toolBar.addAction(text(1914));
    connect(actCopyToNext, &QAction::triggered, this, &FrameEditor::CopyToNextRequested);

    actFit = viewBar.addAction(text(1909));
    connect(actFit, &QAction::triggered, this, &FrameEditor::Fit);
    actActualSize = viewBar.addAction(QStringLiteral("1:1"));
    connect(actActualSize, &QAction::triggered, this, [this] {
        fitting_ = false;
        input_.SetZoom(kActualSizeZoom);
        Rezoomed();
    });
    viewBar.addWidget(&lblZoom);
    viewBar.addSeparator();
    viewBar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    viewBar.setIconSize(QSize(kToolIconSide, kToolIconSide));
    const struct {
        QAction*& action;
        ViewLayer layer;
        std::uint16_t id;
        bool on;
        QKeySequence key;
    } layers[] = {{actPixelGrid, ViewLayer::PixelGrid, 1910, true, {}},
                  {actTileGrid, ViewLayer::TileGrid, 1911, true, {}},
                  {actCheckerboard, ViewLayer::Checkerboard, 1912, false, {}},
                  {actOnionSkin, ViewLayer::OnionSkin, 1913, false, QKeySequence(Qt::Key_O)}};
    for (const auto& layer : layers) {
        const QString key =
            layer.key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(layer.key.toString());
        layer.action = viewBar.addAction(LayerIcon(layer.layer), text(layer.id) + key);
        layer.action->setCheckable(true);
        layer.action->setChecked(layer.on);
        layer.action->setShortcut(layer.key);
        // Connected after setChecked: ShowLayers reads all four actions, and the later ones do not
        // exist yet while the first is set up.
        connect(layer.action, &QAction::toggled, this, &FrameEditor::ShowLayers);
    }

    // Keys of the selection and the clipboard. Those that act on a selection are enabled only
    // while there is one, so that without it the arrow keys scroll the view.
    selectionKeys_ = {AddKey(QKeySequence(Qt::Key_H), [this] { input_.FlipSelection(true); }),
                      AddKey(QKeySequence(Qt::Key_V), [this] { input_.FlipSelection(false); }),
                      AddKey(QKeySequence(Qt::Key_Delete), [this] { input_.DeleteSelection(); })};
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_A), [this] { input_.SelectAll(); });
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copy(); });
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Cut(); });
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Paste(); });
    AddKey(QKeySequence(Qt::Key_Return), [this] { input_.PlaceFloating(); });
    AddKey(QKeySequence(Qt::Key_Enter), [this] { input_.PlaceFloating(); });
    AddKey(QKeySequence(Qt::Key_Escape), [this] { input_.DropFloating(); });
    const struct {
        Qt::Key key;
        int dx, dy;
    } arrows[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const auto& a : arrows) {
        // Copied, since the lambda outlives the array.
        const int dx = a.dx;
        const int dy = a.dy;
        selectionKeys_.push_back(
            AddKey(QKeySequence(a.key), [this, dx, dy] { input_.MoveSelection(dx, dy); }));
    }

    layout_.addWidget(&toolBar);
    layout_.addWidget(&viewBar);
    layout_.addWidget(&scroller, 1);
    stripScroller.setObjectName(QStringLiteral("stripScroller"));
    stripScroller.setWidget(&strip);
    stripScroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The strip scrolls: its length does not widen the window.
    stripScroller.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout_.addWidget(&stripScroller);
    layout_.addWidget(&swatches);
    layout_.addWidget(&lblStatus);
    connect(&zoomInKey_, &QShortcut::activated, this, &FrameEditor::ZoomIn);
    connect(&zoomInPlusKey_, &QShortcut::activated, this, &FrameEditor::ZoomIn);
    connect(&zoomOutKey_, &QShortcut::activated, this, &FrameEditor::ZoomOut);
    connect(&canvas, &FrameCanvas::Handled, this, [this] {
        lblStatus.setText(QString::fromStdString(input_.Status()));
        swatches.ShowSelected();
        ShowSelectionKeys();
    });
    connect(&swatches, &PaletteSwatches::Chosen, this, [this](int slot) {
        editor_.SelectColour(static_cast<std::uint8_t>(slot));
        swatches.ShowSelected();
    });
    connect(&swatches, &PaletteSwatches::EditRequested, this, &FrameEditor::ColourEditRequested);
    connect(&strip, &FrameStrip::FrameChosen, this, &FrameEditor::FrameChosen);
    document_.AddObserver(*this);
    canvas.SetLayers({});
    ShowTool();
    ShowSelectionKeys();
    ShowFrames();
    setWindowTitle(Title());
    // After ShowFrames, which has fixed the strip's height that FitSide subtracts.
    fitSide_ = FitSide(owner);
    OpenFitted();
}

// The longest side, in screen pixels, with which the frame's view may open: bounded by the
// screen's free space and, where that is enough, by the room beside the owner. Room of 300 narrows
// the view to 300 at most; room of 200 is under kMinBesideSide and is not counted.
int FrameEditor::FitSide(const QWidget* owner) const {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return kFrameFitSide;
    }
    // Everything around the canvas, and room for a title bar and the frame's borders.
    const int around = toolBar.sizeHint().height() + viewBar.sizeHint().height() +
                       stripScroller.height() + swatches.height() + lblStatus.sizeHint().height() +
                       6 * layout_.spacing() + layout_.contentsMargins().top() +
                       layout_.contentsMargins().bottom() + 40;
    const QRect free = screen->availableGeometry();
    int side = std::min(free.height() - around, free.width() - 40);
    // Narrow enough to open beside the main window, unless that leaves too small a view.
    if (owner != nullptr) {
        const int beside = RoomBeside(*owner) - layout_.contentsMargins().left() -
                           layout_.contentsMargins().right() - 16;
        if (beside >= kMinBesideSide) {
            side = std::min(side, beside);
        }
    }
    return std::clamp(side, kMinFrameSide, kFrameFitSide);
}

void FrameEditor::OpenFitted() {
    // Off while the window is being sized, or Rezoomed would leave the window as it is and the
    // viewport's resize would call Fit.
    fitting_ = false;
    input_.FitInto(fitSide_, fitSide_);
    // Raised to the minimum if the fit came out lower; the frame then scrolls.
    input_.SetZoom(std::max(input_.Zoom(), kMinFrameZoom));
    Rezoomed();
    // The window has its size for the frame; from now on the frame follows the window's.
    fitting_ = true;
}

// Leaves the document first, so that no change reaches a window being destroyed. A scroll area
// deletes the widget it holds, but the canvas and the strip are members that C++ destroys itself,
// so both are taken back.
FrameEditor::~FrameEditor() {
    document_.RemoveObserver(*this);
    // The canvas and the strip belong to their scroll areas only while this window lives.
    scroller.takeWidget();
    stripScroller.takeWidget();
}

// Makes a shortcut without a button. The action works only once it is added to the window, which
// also owns it; run is copied into the connection and is followed by AfterCommand each time.
QAction* FrameEditor::AddKey(const QKeySequence& key, const std::function<void()>& run) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, run] {
        run();
        AfterCommand();
    });
    return action;
}

void FrameEditor::ShowSelectionKeys() {
    const bool selection = input_.Selection().has_value();
    for (QAction* key : selectionKeys_) {
        key->setEnabled(selection);
    }
}

void FrameEditor::AfterCommand() {
    ShowTool();
    ShowSelectionKeys();
    canvas.update();
}

// Check marks and cursor follow the input object's tool. setChecked does not emit triggered, so no
// key press is sent back to it.
void FrameEditor::ShowTool() {
    for (std::size_t i = 0; i < std::size(kToolKeys); ++i) {
        toolActions[i]->setChecked(kToolKeys[i].tool == input_.Tool());
    }
    canvas.SetToolCursor(ToolCursor(input_.Tool(), canvas.devicePixelRatioF()));
}

void FrameEditor::ShowLayers() {
    canvas.SetLayers({actPixelGrid->isChecked(), actTileGrid->isChecked(),
                      actCheckerboard->isChecked(), actOnionSkin->isChecked()});
}

void FrameEditor::ShowFrames() {
    // The strip's pictures come first, as the neighbours are taken from them.
    strip.Reload();
    stripScroller.setFixedHeight(strip.height() +
                                 stripScroller.horizontalScrollBar()->sizeHint().height() + 4);
    const int current = document_.Session().sprite.DecodedFrame;
    canvas.SetNeighbours(NeighbourImage(strip.Frames(), current - 1),
                         NeighbourImage(strip.Frames(), current + 1));
}

void FrameEditor::ShowEditorState() {
    swatches.ShowSelected();
}

QString FrameEditor::Title() const {
    const LoadedSprite& sprite = document_.Session().sprite;
    if (!sprite.DecodedIndex) {
        return QString::fromStdString(strings_.Text(1506));
    }
    QString title = QString::fromStdString(strings_.Text(1900))
                        .arg(*sprite.DecodedIndex)
                        .arg(sprite.DecodedFrame);
    if (document_.Session().Changed) {
        title += QStringLiteral(" *");
    }
    return title;
}

void FrameEditor::Rezoomed() {
    // Rebuilt first, because the canvas's new size is read below.
    canvas.Rebuild();
    lblZoom.setText(QStringLiteral("%1%").arg(input_.Zoom() * 100));
    if (fitting_) {
        // The window leads here: a small minimum lets the user shrink it, and adjustSize is not
        // called, as it would undo the size the fit was made for.
        scroller.setMinimumSize(QSize(64, 64));
        return;
    }
    // Large enough for the frame up to 512 x 512 and the status line; larger frames scroll.
    const QSize frame = canvas.size().boundedTo(QSize(fitSide_ + 1, fitSide_ + 1));
    // A 64 x 64 frame at zoom 8 makes a 513 x 513 canvas; with fitSide_ at 512 the minimum becomes
    // 517 x 517.
    scroller.setMinimumSize(frame + QSize(4, 4));
    adjustSize();
}

void FrameEditor::Fit() {
    fitting_ = true;
    // Less the closing grid line.
    const QSize area = scroller.viewport()->size() - QSize(1, 1);
    input_.FitInto(area.width(), area.height());
    Rezoomed();
}

bool FrameEditor::eventFilter(QObject* watched, QEvent* event) {
    // The view's own size, once the window's layout has given it: the window's resize comes
    // before its children are laid out on the first show.
    if (watched == scroller.viewport() && event->type() == QEvent::Resize && fitting_) {
        Fit();
    }
    return QWidget::eventFilter(watched, event);
}

void FrameEditor::ZoomIn() {
    // A zoom chosen by hand ends the fitting until Fit or OpenFitted sets it again.
    fitting_ = false;
    input_.ZoomIn();
    Rezoomed();
}

void FrameEditor::ZoomOut() {
    fitting_ = false;
    input_.ZoomOut();
    Rezoomed();
}

void FrameEditor::Copy() {
    PutOnClipboard(input_.CopySelection());
}

void FrameEditor::Cut() {
    PutOnClipboard(input_.CutSelection());
}

void FrameEditor::PutOnClipboard(const std::optional<PixelBlock>& block) {
    if (!block) {
        return;
    }
    const std::vector<std::uint32_t> argb = BlockImage(*block, document_.Session().sprite);
    QImage image(block->width, block->height, QImage::Format_ARGB32);
    for (int y = 0; y < block->height; ++y) {
        for (int x = 0; x < block->width; ++x) {
            image.setPixel(x, y, argb[static_cast<std::size_t>(y * block->width + x)]);
        }
    }
    const std::vector<std::uint8_t> indices = BlockBytes(*block);
    // Two forms at once: a picture for other programs, and the palette indices, which Paste
    // prefers because a colour that occurs twice in a palette would be ambiguous in a picture. The
    // clipboard takes ownership of data.
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(kIndicesMime, QByteArray(reinterpret_cast<const char*>(indices.data()),
                                           static_cast<qsizetype>(indices.size())));
    QApplication::clipboard()->setMimeData(data);
}

void FrameEditor::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return;
    }
    std::optional<PixelBlock> block;
    // The window's own form first; if it is absent or BlockOfBytes gives no block, the image is
    // tried.
    if (data->hasFormat(kIndicesMime)) {
        const QByteArray bytes = data->data(kIndicesMime);
        block = BlockOfBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())));
    }
    if (!block && data->hasImage()) {
        // No more than the frame can hold: a screenshot-sized image would be matched, and
        // drawn while it floats, for nothing.
        const QImage whole = qvariant_cast<QImage>(data->imageData());
        const GridCell size = FrameSize(document_.Session().sprite);
        const QImage image = whole.copy(QRect(0, 0, size.x, size.y).intersected(whole.rect()))
                                 .convertToFormat(QImage::Format_ARGB32);
        std::vector<std::uint32_t> argb;
        argb.reserve(static_cast<std::size_t>(image.width()) *
                     static_cast<std::size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                argb.push_back(image.pixel(x, y));
            }
        }
        BlockOrError read =
            BlockOfImage(argb, image.width(), image.height(), document_.Session().sprite);
        // Either way nothing is pasted; the user is told only when the reader names what it could
        // not match.
        if (!read.block) {
            if (!read.unmatched.empty()) {
                emit PasteRefused(QString::fromStdString(strings_.Text(1915))
                                      .arg(QString::fromStdString(read.unmatched)));
            }
            return;
        }
        block = std::move(read.block);
    }
    if (!block) {
        return;
    }
    // At the top-left pixel of what the view shows.
    const int zoom = input_.Zoom();
    // Scroll values are screen pixels: at zoom 8 a value of 100 means pixel 12.
    input_.Paste(std::move(*block), {scroller.horizontalScrollBar()->value() / zoom,
                                     scroller.verticalScrollBar()->value() / zoom});
}

void FrameEditor::DocumentChanged(const DocumentChange& change) {
    switch (change.what) {
        case DocumentChange::What::Pixels:
            canvas.RefreshTile(change.tile);
            strip.RefreshCurrent();
            break;
        case DocumentChange::What::Palette:
            // Colours are baked into the canvas image and the strip's pictures, so both are made
            // again.
            canvas.Rebuild();
            swatches.update();
            ShowFrames();
            break;
        case DocumentChange::What::Frame:
            // The input object hears of the new frame before anything here reads its selection or
            // zoom.
            input_.FrameLoaded();
            ShowSelectionKeys();
            // The canvas still holds the previous frame here. A different size fits the zoom and
            // the window anew; the same size only rebuilds the view.
            if (canvas.FrameImageAt1x().size() != QSize(FrameSize(document_.Session().sprite).x,
                                                        FrameSize(document_.Session().sprite).y)) {
                OpenFitted();
            } else {
                Rezoomed();
            }
            ShowFrames();
            setWindowTitle(Title());
            break;
        case DocumentChange::What::ChangedFlag:
            setWindowTitle(Title());
            break;
        // Listed by name without a default, so that a compiler can warn when a new kind of change
        // is not handled.
        case DocumentChange::What::History:
        case DocumentChange::What::Opened:
        case DocumentChange::What::Saved:
        case DocumentChange::What::Rom:
        case DocumentChange::What::Options:
        case DocumentChange::What::Header:
            break;
    }
}

}  // namespace kestrel
