#pragma once
// The frame editor: a window beside the main window with the whole frame at a chosen zoom, its
// tools, the palette's swatches and a strip of all frames. It edits the document the main window
// edits, so a change in either shows at once in both; the main window's commands (Undo, Save,
// the steps ...) reach it through their shortcuts.

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "display/frame_editor_input.h"
#include "display/sprite_document.h"
#include "display/sprite_editor.h"
#include "rom/string_table.h"
#include "shell/frame_strip.h"

namespace kestrel {

// What the canvas draws besides the frame.
struct CanvasLayers {
    bool pixelGrid = true;
    bool tileGrid = true;
    bool checkerboard = false;
    bool onionSkin = false;
};

// The zoomed frame with its grids, the tool's preview and the selection; mouse events go to the
// input.
class FrameCanvas : public QWidget {
    Q_OBJECT
  public:
    FrameCanvas(QWidget* parent, FrameEditorInput& input, const SpriteDocument& document);

    // The whole frame afresh from the document, at the input's zoom.
    void Rebuild();
    void RefreshTile(std::int32_t tile);
    // The frame at 1x, as drawn.
    const QImage& FrameImageAt1x() const { return frame_; }
    void SetLayers(const CanvasLayers& layers);
    // The frames before and after the current one, for the onion skin; null images for none.
    void SetNeighbours(QImage previous, QImage next);
    // The tool's cursor; over a selection the Select tool shows that a drag moves it.
    void SetToolCursor(const QCursor& cursor);

  signals:
    // After every mouse event the input handled: the status line and the main window follow.
    void Handled();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void AfterInput();
    QRgb Colour(std::uint8_t index) const;
    // Where the preview, the selection and the hover mark lie now, in the canvas's pixels.
    QRect OverlayRect() const;
    void ShowCursor();

    FrameEditorInput& input_;
    const SpriteDocument& document_;
    QImage frame_;
    QImage previous_;
    QImage next_;
    CanvasLayers layers_;
    std::optional<GridCell> hover_;
    QRect overlay_;
    QCursor toolCursor_;
    bool overSelection_ = false;
};

class FrameEditor : public QWidget, private DocumentObserver {
    Q_OBJECT
  public:
    FrameEditor(QWidget* owner, SpriteDocument& document, SpriteEditor& editor,
                const StringTable& strings);
    ~FrameEditor() override;

    FrameEditorInput& Input() { return input_; }
    void ZoomIn();
    void ZoomOut();
    // The painting colour may have changed in the main window.
    void ShowEditorState();
    // The window's title: "Sprite 12, frame 3 *", the mark while paint is unsaved.
    QString Title() const;

    // Clipboard commands: a copy puts the indices and an image in the sprite's colours there.
    void Copy();
    void Cut();
    void Paste();

    // The controls, by name.
    QToolBar toolBar{this};
    QToolBar viewBar{this};
    QScrollArea scroller{this};
    FrameCanvas canvas;
    // Holds the strip, which is wider than the window for most sprites.
    QScrollArea stripScroller{this};
    FrameStrip strip;
    PaletteSwatches swatches;
    QLabel lblZoom{this};
    QLabel lblStatus{this};
    std::array<QAction*, 8> toolActions{};
    QAction* actFit = nullptr;
    QAction* actActualSize = nullptr;
    QAction* actPixelGrid = nullptr;
    QAction* actTileGrid = nullptr;
    QAction* actCheckerboard = nullptr;
    QAction* actOnionSkin = nullptr;
    QAction* actCopyToNext = nullptr;

  signals:
    void ColourEditRequested(int slot);
    void FrameChosen(int frame);
    void CopyToNextRequested();
    // A paste from another program was refused; the text names the first unmatched pixel.
    void PasteRefused(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DocumentChanged(const DocumentChange& change) override;
    void Rezoomed();
    void Fit();
    // The square the frame opens in: 512 x 512, or less where the screen of `owner` has no
    // room for it and the rest of the window.
    int FitSide(const QWidget* owner) const;
    // The frame at the zoom that fits it into that square, the window sized for it; then Fit.
    void OpenFitted();
    void ShowLayers();
    void ShowTool();
    void ShowSelectionKeys();
    void ShowFrames();
    void AfterCommand();
    void PutOnClipboard(const std::optional<PixelBlock>& block);
    QAction* AddKey(const QKeySequence& key, const std::function<void()>& run);

    SpriteDocument& document_;
    SpriteEditor& editor_;
    const StringTable& strings_;
    FrameEditorInput input_;
    QActionGroup toolGroup_{this};
    std::vector<QAction*> selectionKeys_;
    QVBoxLayout layout_{this};
    // Fit is on from the opening until a zoom is chosen: the zoom follows the window's size.
    bool fitting_ = false;
    int fitSide_ = kFrameFitSide;
    QShortcut zoomInKey_{QKeySequence(Qt::CTRL | Qt::Key_Equal), this};
    QShortcut zoomInPlusKey_{QKeySequence(Qt::CTRL | Qt::Key_Plus), this};
    QShortcut zoomOutKey_{QKeySequence(Qt::CTRL | Qt::Key_Minus), this};
};

}  // namespace kestrel
