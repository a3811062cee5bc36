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
    // The current frame's picture from its edited pixels.
    void RefreshCurrent();
    const std::vector<std::optional<AnimationImage>>& Frames() const { return frames_; }

    QSize sizeHint() const override;

  signals:
    void FrameChosen(int frame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    const SpriteDocument& document_;
    std::vector<std::optional<AnimationImage>> frames_;
};

class PaletteSwatches : public QWidget {
    Q_OBJECT
  public:
    PaletteSwatches(QWidget* parent, const SpriteDocument& document, const SpriteEditor& editor);
    QSize sizeHint() const override;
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
};

}  // namespace kestrel
