#pragma once
// The zoomed frame editor without its window: the zoom steps, which frame pixel lies under the
// mouse, and the tools, selection and clipboard blocks working through the shared document.
// Every action of the user is one history entry. Positions are the editor view's pixels, origin
// top left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/frame_tools.h"
#include "display/sprite_document.h"
#include "display/sprite_editor.h"

namespace kestrel {

inline constexpr int kMinFrameZoom = 2;
inline constexpr int kMaxFrameZoom = 32;
// "1:1": below the zoom steps, reached only by that command.
inline constexpr int kActualSizeZoom = 1;
// The frame editor opens at the largest zoom that keeps the frame inside this square.
inline constexpr int kFrameFitSide = 512;
// From this zoom on, lines between the pixels are drawn.
inline constexpr int kPixelGridZoom = 6;

// Modifier keys held during a mouse event.
inline constexpr std::uint8_t kShiftModifier = 1;

// The largest zoom from 2 to 32 at which width x height pixels fit 512 x 512; 2 when none does.
int FittingZoom(std::int32_t width, std::int32_t height);
// The largest zoom step (or 1:1) at which width x height pixels fit areaWidth x areaHeight;
// 1 when none does.
int ZoomToFit(std::int32_t width, std::int32_t height, std::int32_t areaWidth,
              std::int32_t areaHeight);
// The next larger and smaller zoom step, staying within 2 ... 32 (1:1 stays 1:1 going out).
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);

// A block not yet written into the frame: pasted, or lifted out of the frame to be moved. It may
// lie partly outside the frame; placing it writes only what falls inside.
struct FloatingBlock {
    PixelBlock block;
    GridCell at;
    // Where a moved block was lifted from: cleared to index 0 when it is placed.
    std::optional<FrameRect> liftedFrom;
};

// A pixel the view shows instead of the frame's: a line or rectangle being drawn, a floating
// block and the hole it was lifted from.
struct PreviewPixel {
    GridCell at;
    std::uint8_t index = 0;
};

class FrameEditorInput {
  public:
    FrameEditorInput(SpriteDocument& document, SpriteEditor& editor);

    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    void ZoomIn() { SetZoom(ZoomInStep(zoom_)); }
    void ZoomOut() { SetZoom(ZoomOutStep(zoom_)); }
    // The fitting zoom of the frame now loaded.
    void FitFrame();
    // The zoom at which the frame fills an area of the view's pixels best.
    void FitInto(std::int32_t areaWidth, std::int32_t areaHeight);

    FrameTool Tool() const { return tool_; }
    // Places a floating block first.
    void SetTool(FrameTool tool);
    // A tool's one-key shortcut (either case); false for a key that names no tool.
    bool ToolKeyPressed(char key);

    // The frame pixel under a view position, nullopt outside the frame.
    std::optional<GridCell> PixelAt(float x, float y) const;

    // The left button uses the tool; the right button picks the pixel's colour with any tool.
    void MouseDown(std::int16_t button, float x, float y, std::uint8_t modifiers = 0);
    void MouseMove(std::int16_t buttons, float x, float y, std::uint8_t modifiers = 0);
    void MouseUp(std::int16_t button, float x, float y, std::uint8_t modifiers = 0);

    // The selection: the marked rectangle, or the floating block's place while one floats.
    std::optional<FrameRect> Selection() const;
    const std::optional<FloatingBlock>& Floating() const { return floating_; }
    // The whole frame, with the selection tool.
    void SelectAll();
    // Moves the selection's pixels (lifting them out of the frame first).
    void MoveSelection(std::int32_t dx, std::int32_t dy);
    void FlipSelection(bool horizontal);
    // Clears the selected pixels to index 0.
    void DeleteSelection();
    std::optional<PixelBlock> CopySelection() const;
    std::optional<PixelBlock> CutSelection();
    // The block floats with its top-left corner at `at` until placed or dropped.
    void Paste(PixelBlock block, GridCell at);
    // Writes the floating block into the frame (one history entry).
    void PlaceFloating();
    // Forgets the floating block; a lifted one goes back where it was.
    void DropFloating();
    // Another frame was loaded: no selection, nothing floating, no tool held.
    void FrameLoaded();

    std::vector<PreviewPixel> Preview() const;

    // "x, y: II" for the pixel under the mouse (II its colour index in hex); empty outside.
    const std::string& Status() const { return status_; }

  private:
    // The cell under a view position, also outside the frame.
    GridCell CellAt(float x, float y) const;
    void Press(std::int16_t button, std::optional<GridCell> pixel, GridCell cell,
               std::uint8_t modifiers);
    void Pick(GridCell pixel);
    void PaintStroke(GridCell to);
    // Writes, as one history entry, those that change a pixel; sets Changed when any does.
    void Commit(const std::vector<PixelWrite>& writes);
    std::vector<PixelWrite> CellWrites(const std::vector<GridCell>& cells,
                                       std::uint8_t index) const;
    std::vector<GridCell> ShapeCells(GridCell end) const;
    void Lift();
    void ShowStatus(std::optional<GridCell> pixel);

    SpriteDocument& document_;
    SpriteEditor& editor_;
    int zoom_ = kMaxFrameZoom;
    FrameTool tool_ = FrameTool::Pencil;

    // The left button's action while it is held.
    enum class Held : std::uint8_t { None, Stroke, Shape, Marking, Dragging };
    Held held_ = Held::None;
    std::optional<EditGroup> stroke_;
    GridCell anchor_;   // the stroke's last pixel, a shape's first corner, a drag's last cell
    GridCell current_;  // a shape's other corner
    bool filled_ = false;

    std::optional<FrameRect> marked_;
    std::optional<FloatingBlock> floating_;
    std::string status_;
};

}  // namespace kestrel
