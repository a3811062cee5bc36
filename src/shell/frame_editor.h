#pragma once
// The frame editor: a window beside the main window with the whole frame at a chosen zoom,
// painting and picking like the canvas. It edits the document the main window edits, so a
// paint in either shows at once in both.

#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "display/frame_editor_input.h"
#include "display/sprite_document.h"
#include "display/sprite_editor.h"
#include "rom/string_table.h"

namespace kestrel {

// The zoomed frame with its pixel grid and tile borders; mouse events go to the input.
class FrameCanvas : public QWidget {
    Q_OBJECT
  public:
    FrameCanvas(QWidget* parent, FrameEditorInput& input, const SpriteDocument& document);

    // The whole frame afresh from the document, at the input's zoom.
    void Rebuild();
    void RefreshPixels(const std::vector<GridCell>& pixels);
    void RefreshTile(std::int32_t tile);
    // The frame at 1x, as drawn.
    const QImage& FrameImageAt1x() const { return frame_; }

  signals:
    // After every mouse event the input handled: the status line and the main window follow.
    void Handled();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void AfterInput();

    FrameEditorInput& input_;
    const SpriteDocument& document_;
    QImage frame_;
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

    // The controls, by name.
    QScrollArea scroller{this};
    FrameCanvas canvas;
    QLabel lblStatus{this};

  signals:
    // Painting or picking happened here; the main window shows its swatches and commands.
    void Edited();

  private:
    void DocumentChanged(const DocumentChange& change) override;
    void Rezoomed();

    SpriteDocument& document_;
    FrameEditorInput input_;
    QVBoxLayout layout_{this};
    QShortcut zoomInKey_{QKeySequence(Qt::CTRL | Qt::Key_Equal), this};
    QShortcut zoomInPlusKey_{QKeySequence(Qt::CTRL | Qt::Key_Plus), this};
    QShortcut zoomOutKey_{QKeySequence(Qt::CTRL | Qt::Key_Minus), this};
};

}  // namespace kestrel
