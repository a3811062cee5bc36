#pragma once
// The zoomed frame editor without its window: the zoom steps, which frame pixel lies under the
// mouse, and painting and picking with the main window's colour through the shared document.
// Positions are the editor view's pixels, origin top left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/sprite_document.h"
#include "display/sprite_editor.h"
#include "display/stroke_line.h"

namespace kestrel {

inline constexpr int kMinFrameZoom = 2;
inline constexpr int kMaxFrameZoom = 32;
// The frame editor opens at the largest zoom that keeps the frame inside this square.
inline constexpr int kFrameFitSide = 512;
// From this zoom on, lines between the pixels are drawn.
inline constexpr int kPixelGridZoom = 6;

// The largest zoom from 2 to 32 at which width x height pixels fit 512 x 512; 2 when none does.
int FittingZoom(std::int32_t width, std::int32_t height);
// The next larger and smaller zoom step, staying within 2 ... 32.
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);

// Index into Pixels (tile-major) of frame pixel (x, y); nullopt outside the frame.
std::optional<std::size_t> FramePixelIndex(const LoadedSprite& sprite, GridCell pixel);

class FrameEditorInput {
  public:
    // source: the window the editor lives in, so that it is not told about its own paint.
    FrameEditorInput(SpriteDocument& document, SpriteEditor& editor,
                     const DocumentObserver* source);

    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    void ZoomIn() { SetZoom(ZoomInStep(zoom_)); }
    void ZoomOut() { SetZoom(ZoomOutStep(zoom_)); }
    // The fitting zoom of the frame now loaded.
    void FitFrame();

    // The frame pixel under a view position, nullopt outside the frame.
    std::optional<GridCell> PixelAt(float x, float y) const;

    // Left press: paints the pixel (as the canvas: Changed, the enabling rule, one entry);
    // right press: picks its colour as the painting colour.
    void MouseDown(std::int16_t button, float x, float y);
    // With the left button held, paints the line from the last painted pixel.
    void MouseMove(std::int16_t buttons, float x, float y);
    void MouseUp(std::int16_t button, float x, float y);

    // "x, y: II" for the pixel under the mouse (II its colour index in hex); empty outside.
    const std::string& Status() const { return status_; }
    // The pixels painted since the last call, for the window to redraw just those.
    std::vector<GridCell> TakePainted();

  private:
    void PaintAt(GridCell pixel);
    void ShowStatus(std::optional<GridCell> pixel);

    SpriteDocument& document_;
    SpriteEditor& editor_;
    const DocumentObserver* source_;
    int zoom_ = kMaxFrameZoom;
    bool painting_ = false;
    std::optional<GridCell> lastPainted_;
    std::vector<GridCell> painted_;
    std::string status_;
};

}  // namespace kestrel
