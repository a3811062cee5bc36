#pragma once
// The frame editor's strip of all frames of the sprite (0 to its frame limit) as small pictures,
// the current one marked, and the palette's 16 swatches with the painting colour marked.

#include <QWidget>
#include <optional>
#include <vector>

#include "display/animation.h"
#include "display/sprite_document.h"
#include "display/sprite_editor.h"

namespace kestrel {

class FrameStrip : public QWidget {
    Q_OBJECT
  public:
    FrameStrip(QWidget* parent, const SpriteDocument& document);

    // Reads the pictures again: after another frame or sprite was loaded, or a colour changed.
    void Reload();
    // The current frame's picture from its edited pixels, once the events waiting now are done.
    void RefreshCurrent();
    // The pictures at 1x; null for a frame that cannot be read.
    const std::vector<QImage>& Frames() const { return frames_; }

    QSize sizeHint() const override;

  signals:
    void FrameChosen(int frame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    const SpriteDocument& document_;
    std::vector<QImage> frames_;
    bool refreshPending_ = false;
};

class PaletteSwatches : public QWidget {
    Q_OBJECT
  public:
    PaletteSwatches(QWidget* parent, const SpriteDocument& document, const SpriteEditor& editor);
    QSize sizeHint() const override;
    // Marks the painting colour anew when it changed.
    void ShowSelected();
    // The middle of swatch `slot`.
    static QPoint SwatchCentre(int slot);

  signals:
    void Chosen(int slot);
    void EditRequested(int slot);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::optional<int> SlotAt(QPoint p) const;
    const SpriteDocument& document_;
    const SpriteEditor& editor_;
    int shown_ = -1;
};

}  // namespace kestrel
