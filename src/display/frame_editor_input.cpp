/*
 * Turns mouse events, tool keys and selection commands in a zoomed view into pixel writes on the
 * shared sprite document. A press converts the view position to a frame cell and chooses the
 * action the left button holds; moves update that action and the release ends it. Pencil and
 * eraser paint straight into the document within an edit group that stays open until the release,
 * while shapes, fills and block operations gather a list of writes for Commit. Where a marked
 * rectangle and a floating block both exist, the floating block is the selection. Preview supplies
 * what the frame does not hold yet.
 */
#include "display/frame_editor_input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "display/drawing.h"
#include "rom/hex_format.h"

namespace kestrel {

namespace {

// Must stay in ascending order: the searches below take the first match from one end, the largest
// first for fitting and zooming out, the smallest first for zooming in.
constexpr std::array<int, 12> kZoomSteps{2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32};

// Rounds down instead of towards zero, so positions left of or above the frame get negative cells:
// at zoom 8, -1 becomes -0.125 and then cell -1, where a bare cast would give cell 0, inside the
// frame.
std::int32_t ViewToCell(float v, int zoom) {
    if (!std::isfinite(v)) {
        return 0;
    }
    // Clamped before the cast because converting a float beyond the integer's range is undefined.
    return static_cast<std::int32_t>(
        std::floor(std::clamp(v / static_cast<float>(zoom), -1e6f, 1e6f)));
}

}  // namespace

// Tries the steps from the largest: a 64 x 32 frame needs 640 at zoom 10 but exactly 512 at 8, so
// 8 is returned. The products are 64-bit so that a large size cannot overflow.
int FittingZoom(std::int32_t width, std::int32_t height) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (static_cast<std::int64_t>(width) * *it <= kFrameFitSide &&
            static_cast<std::int64_t>(height) * *it <= kFrameFitSide) {
            return *it;
        }
    }
    return kMinFrameZoom;
}

// A 64 x 64 frame in a 300 x 200 area gives 3: the height takes 192 there and would take 256 at 4.
int ZoomToFit(std::int32_t width, std::int32_t height, std::int32_t areaWidth,
              std::int32_t areaHeight) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (static_cast<std::int64_t>(width) * *it <= areaWidth &&
            static_cast<std::int64_t>(height) * *it <= areaHeight) {
            return *it;
        }
    }
    return kActualSizeZoom;
}

// The zoom passed in need not be a step itself: 7 leads to 8, and 1 to 2.
int ZoomInStep(int zoom) {
    for (const int step : kZoomSteps) {
        if (step > zoom) {
            return step;
        }
    }
    return kMaxFrameZoom;
}

int ZoomOutStep(int zoom) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (*it < zoom) {
            return *it;
        }
    }
    // Reached only when no step is smaller, that is at 2 or below; the min keeps 1 at 1 instead of
    // raising it to 2.
    return std::min(zoom, kMinFrameZoom);
}

// Holds references, so the document and the editor must outlive this object.
FrameEditorInput::FrameEditorInput(SpriteDocument& document, SpriteEditor& editor)
    : document_(document), editor_(editor) {
    FitFrame();
}

// The lower bound is 1:1, not the smallest step, or ZoomToFit's fallback could not take effect.
void FrameEditorInput::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, kActualSizeZoom, kMaxFrameZoom);
}

void FrameEditorInput::FitInto(std::int32_t areaWidth, std::int32_t areaHeight) {
    const GridCell size = FrameSize(document_.Session().sprite);
    SetZoom(ZoomToFit(size.x, size.y, areaWidth, areaHeight));
}

void FrameEditorInput::FitFrame() {
    const LoadedSprite& sprite = document_.Session().sprite;
    SetZoom(FittingZoom(sprite.TileColumns * kTileSide, sprite.TileRows * kTileSide));
}

// A floating block is placed even when the current tool is chosen again. Placing leaves the
// block's rectangle marked, so the mark is dropped afterwards, and only for tools that do not
// select.
void FrameEditorInput::SetTool(FrameTool tool) {
    PlaceFloating();
    if (tool != FrameTool::Select) {
        marked_.reset();
    }
    tool_ = tool;
}

bool FrameEditorInput::ToolKeyPressed(char key) {
    // Only the pressed key is converted, so letters in kToolKeys have to be capitals.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    for (const ToolKey& k : kToolKeys) {
        if (k.key == upper) {
            SetTool(k.tool);
            return true;
        }
    }
    return false;
}

GridCell FrameEditorInput::CellAt(float x, float y) const {
    return {ViewToCell(x, zoom_), ViewToCell(y, zoom_)};
}

std::optional<GridCell> FrameEditorInput::PixelAt(float x, float y) const {
    // This test has to come before CellAt, which turns NaN and infinity into cell 0 and would make
    // them look like a pixel of the frame.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || y < 0.0f) {
        return std::nullopt;
    }
    const GridCell pixel = CellAt(x, y);
    if (!FramePixelIndex(document_.Session().sprite, pixel)) {
        return std::nullopt;
    }
    return pixel;
}

// Shows the index stored in the frame, even where a floating block covers that pixel in the
// preview.
void FrameEditorInput::ShowStatus(std::optional<GridCell> pixel) {
    const LoadedSprite& sprite = document_.Session().sprite;
    const auto index = pixel ? FramePixelIndex(sprite, *pixel) : std::nullopt;
    status_ = index ? std::to_string(pixel->x) + ", " + std::to_string(pixel->y) + ": " +
                          Hex2(sprite.Pixels[*index])
                    : std::string();
}

void FrameEditorInput::Pick(GridCell pixel) {
    const LoadedSprite& sprite = document_.Session().sprite;
    if (const auto index = FramePixelIndex(sprite, pixel)) {
        editor_.SelectColour(sprite.Pixels[*index]);
    }
}

// Cells outside the frame are dropped, so the result can be shorter than the list of cells.
std::vector<PixelWrite> FrameEditorInput::CellWrites(const std::vector<GridCell>& cells,
                                                     std::uint8_t index) const {
    std::vector<PixelWrite> writes;
    writes.reserve(cells.size());
    for (const GridCell& cell : cells) {
        if (const auto at = FramePixelIndex(document_.Session().sprite, cell)) {
            writes.push_back({*at, index});
        }
    }
    return writes;
}

// Looks for a real change first, so filling with the colour already there neither marks the
// document changed nor opens an edit group.
void FrameEditorInput::Commit(const std::vector<PixelWrite>& writes) {
    const LoadedSprite& sprite = document_.Session().sprite;
    const bool changes = std::ranges::any_of(writes, [&](const PixelWrite& w) {
        return w.index < sprite.PixelCount() && sprite.Pixels[w.index] != w.value;
    });
    if (!changes) {
        return;
    }
    document_.SetChanged(true, nullptr);
    {
        // The inner scope destroys the group before EnableUndoIfApplied is called; MouseUp keeps
        // the same order for a stroke.
        EditGroup group(document_, nullptr);
        for (const PixelWrite& w : writes) {
            // Tested again for each write because a list can name a pixel twice: a moved block
            // that overlaps its old place first clears the pixel, then paints it.
            if (w.index < sprite.PixelCount() && sprite.Pixels[w.index] != w.value) {
                document_.PaintPixel(w.index, w.value, nullptr);
            }
        }
    }
    document_.EnableUndoIfApplied(nullptr);
}

// Any tool but Line gives a rectangle here, and filled_ has no effect on a line.
std::vector<GridCell> FrameEditorInput::ShapeCells(GridCell end) const {
    return tool_ == FrameTool::Line ? LineCells(anchor_, end)
                                    : RectangleCells(anchor_, end, filled_);
}

// Draws from the stroke's last pixel to the new one and moves the anchor there, so successive
// moves join up. It dereferences stroke_, so it may run only while the press's edit group is open.
void FrameEditorInput::PaintStroke(GridCell to) {
    const std::uint8_t colour = tool_ == FrameTool::Eraser ? 0 : editor_.SelectedColor();
    for (const PixelWrite& w : CellWrites(StrokeLine(anchor_, to), colour)) {
        document_.PaintPixel(w.index, w.value, nullptr);
    }
    anchor_ = to;
    stroke_->Show();
}

void FrameEditorInput::MouseDown(std::int16_t button, float x, float y, std::uint8_t modifiers) {
    const auto pixel = PixelAt(x, y);
    Press(button, pixel, CellAt(x, y), modifiers);
    // Comes after the press has acted, so that the index shown is the one now in the frame.
    ShowStatus(pixel);
}

// The cell is given even outside the frame, where pixel is empty. Select works with the cell,
// since a floating block may hang over the edge and be grabbed there; the other tools need a
// pixel.
void FrameEditorInput::Press(std::int16_t button, std::optional<GridCell> pixel, GridCell cell,
                             std::uint8_t modifiers) {
    if (button == kRightButton) {
        // No picking while the left button holds an action, or the colour would change in the
        // middle of a stroke or shape.
        if (pixel && held_ == Held::None) {
            Pick(*pixel);
        }
        return;
    }
    if (button != kLeftButton || held_ != Held::None) {
        return;
    }
    const LoadedSprite& sprite = document_.Session().sprite;
    if (tool_ == FrameTool::Select) {
        // The order of the cases decides: a press on the floating block drags it, one on the
        // marked rectangle lifts it first, one elsewhere in the frame starts a new mark, and one
        // outside leaves nothing selected.
        if (floating_ && FrameRect{floating_->at.x, floating_->at.y, floating_->block.width,
                                   floating_->block.height}
                             .Contains(cell)) {
            held_ = Held::Dragging;
        } else if (!floating_ && marked_ && marked_->Contains(cell)) {
            Lift();
            held_ = Held::Dragging;
        } else if (pixel) {
            // PlaceFloating sets marked_ to the placed block, so the new mark, or the reset in the
            // next case, has to follow it.
            PlaceFloating();
            marked_ = RectBetween(cell, cell, sprite);
            held_ = Held::Marking;
        } else {
            PlaceFloating();
            marked_.reset();
        }
        // Serves marking as the fixed corner and dragging as the cell from which the next move is
        // measured.
        anchor_ = cell;
        return;
    }
    if (!pixel) {
        return;
    }
    switch (tool_) {
        case FrameTool::Pencil:
        case FrameTool::Eraser:
            document_.SetChanged(true, nullptr);
            // The group stays open until MouseUp, which makes the whole stroke one history entry.
            stroke_.emplace(document_, nullptr);
            // Painted at once, because a click without a move must leave a dot. The index needs no
            // test: PixelAt returned this pixel only after finding it in the same sprite.
            document_.PaintPixel(*FramePixelIndex(sprite, *pixel),
                                 tool_ == FrameTool::Eraser ? 0 : editor_.SelectedColor(), nullptr);
            anchor_ = *pixel;
            stroke_->Show();
            held_ = Held::Stroke;
            break;
        case FrameTool::Line:
        case FrameTool::Rectangle:
            // Both corners start equal, so a click without a move gives a single pixel. Nothing is
            // written before the release.
            anchor_ = current_ = *pixel;
            filled_ = (modifiers & kShiftModifier) != 0;
            held_ = Held::Shape;
            break;
        case FrameTool::Fill:
            Commit(CellWrites(FillRegion(sprite, *pixel), editor_.SelectedColor()));
            break;
        case FrameTool::Eyedropper:
            Pick(*pixel);
            break;
        case FrameTool::ReplaceColour:
            Commit(
                CellWrites(PixelsOfIndex(sprite, sprite.Pixels[*FramePixelIndex(sprite, *pixel)]),
                           editor_.SelectedColor()));
            break;
        case FrameTool::Select:
            break;
    }
}

void FrameEditorInput::MouseMove(std::int16_t /*buttons*/, float x, float y,
                                 std::uint8_t modifiers) {
    const auto pixel = PixelAt(x, y);
    const GridCell cell = CellAt(x, y);
    switch (held_) {
        case Held::Stroke:
            // Outside the frame the anchor stays where it was, so a stroke that comes back in is
            // joined to the pixel where it left.
            if (pixel && *pixel != anchor_) {
                PaintStroke(*pixel);
            }
            break;
        case Held::Shape:
            // A shape keeps its last corner inside the frame, whereas marking follows the cell
            // outside and lets RectBetween cut the rectangle to the frame.
            if (pixel) {
                current_ = *pixel;
            }
            filled_ = (modifiers & kShiftModifier) != 0;
            break;
        case Held::Marking:
            marked_ = RectBetween(anchor_, cell, document_.Session().sprite);
            break;
        case Held::Dragging:
            if (floating_) {
                // Moves by the difference from the last cell, so the block keeps its place under
                // the mouse wherever it was grabbed: from cell 5 to cell 8, at.x grows by 3.
                floating_->at.x += cell.x - anchor_.x;
                floating_->at.y += cell.y - anchor_.y;
            }
            anchor_ = cell;
            break;
        case Held::None:
            break;
    }
    ShowStatus(pixel);
}

void FrameEditorInput::MouseUp(std::int16_t button, float x, float y, std::uint8_t modifiers) {
    if (button != kLeftButton) {
        return;
    }
    if (held_ == Held::Shape) {
        // Takes the release as a last move, so the end corner and the Shift state are current
        // before the shape is written.
        MouseMove(button, x, y, modifiers);
    }
    // Marking and dragging need no more than this: the mark is complete, and a dragged block goes
    // on floating until it is placed.
    const Held held = std::exchange(held_, Held::None);
    if (held == Held::Stroke) {
        stroke_.reset();
        document_.EnableUndoIfApplied(nullptr);
    } else if (held == Held::Shape) {
        Commit(CellWrites(ShapeCells(current_), editor_.SelectedColor()));
    }
}

std::optional<FrameRect> FrameEditorInput::Selection() const {
    if (floating_) {
        return FrameRect{floating_->at.x, floating_->at.y, floating_->block.width,
                         floating_->block.height};
    }
    return marked_;
}

void FrameEditorInput::SelectAll() {
    // Must come before the new mark, as placing a floating block sets marked_ too.
    SetTool(FrameTool::Select);
    const GridCell size = FrameSize(document_.Session().sprite);
    marked_ = size.x > 0 ? std::optional(FrameRect{0, 0, size.x, size.y}) : std::nullopt;
}

// Copies the marked pixels but leaves the frame untouched; until PlaceFloating clears it, the hole
// exists only in Preview. DropFloating can therefore undo a lift without writing.
void FrameEditorInput::Lift() {
    if (floating_ || !marked_ || marked_->Empty()) {
        return;
    }
    floating_ = FloatingBlock{
        CopyBlock(document_.Session().sprite, *marked_), {marked_->x, marked_->y}, marked_};
    marked_.reset();
}

void FrameEditorInput::MoveSelection(std::int32_t dx, std::int32_t dy) {
    // Does nothing when a block already floats, so repeated moves shift the same block and are
    // written once, on placing.
    Lift();
    if (floating_) {
        floating_->at.x += dx;
        floating_->at.y += dy;
    }
}

// A floating block is flipped in memory, with no history entry; a marked rectangle is rewritten in
// the frame at once.
void FrameEditorInput::FlipSelection(bool horizontal) {
    if (floating_) {
        floating_->block = FlippedBlock(floating_->block, horizontal);
    } else if (marked_ && !marked_->Empty()) {
        const LoadedSprite& sprite = document_.Session().sprite;
        Commit(BlockWrites(sprite, FlippedBlock(CopyBlock(sprite, *marked_), horizontal),
                           {marked_->x, marked_->y}));
    }
}

void FrameEditorInput::DeleteSelection() {
    const LoadedSprite& sprite = document_.Session().sprite;
    if (floating_) {
        // Copied out first, because the reset destroys the block that holds it. A lifted block
        // still has its old pixels in the frame, and these are cleared now; a pasted one vanishes
        // without a write.
        const auto lifted = floating_->liftedFrom;
        floating_.reset();
        if (lifted) {
            Commit(BlockWrites(sprite, SolidBlock(lifted->width, lifted->height, 0),
                               {lifted->x, lifted->y}));
        }
    } else if (marked_ && !marked_->Empty()) {
        Commit(BlockWrites(sprite, SolidBlock(marked_->width, marked_->height, 0),
                           {marked_->x, marked_->y}));
    }
}

std::optional<PixelBlock> FrameEditorInput::CopySelection() const {
    if (floating_) {
        return floating_->block;
    }
    if (marked_ && !marked_->Empty()) {
        return CopyBlock(document_.Session().sprite, *marked_);
    }
    return std::nullopt;
}

std::optional<PixelBlock> FrameEditorInput::CutSelection() {
    auto block = CopySelection();
    DeleteSelection();
    return block;
}

void FrameEditorInput::Paste(PixelBlock block, GridCell at) {
    // A block larger than the frame keeps its top-left part, all that can ever be placed at once.
    const GridCell size = FrameSize(document_.Session().sprite);
    if (block.width > size.x || block.height > size.y) {
        block =
            CopyOf(block, {0, 0, std::min(block.width, size.x), std::min(block.height, size.y)});
    }
    // A frame without tiles cuts the block to nothing, and leaving here keeps the tool and an
    // earlier floating block as they were.
    if (block.width <= 0 || block.height <= 0) {
        return;
    }
    // Also places an earlier floating block, which the assignment below would otherwise discard.
    SetTool(FrameTool::Select);
    floating_ = FloatingBlock{std::move(block), at, std::nullopt};
}

void FrameEditorInput::PlaceFloating() {
    if (!floating_) {
        return;
    }
    const FloatingBlock placed = *std::exchange(floating_, std::nullopt);
    const LoadedSprite& sprite = document_.Session().sprite;
    std::vector<PixelWrite> writes;
    // The hole is written before the block, so the block wins where they overlap: 4 columns moved
    // from x 0 to x 2 clear 0 to 3, then paint 2 to 5.
    if (placed.liftedFrom) {
        writes =
            BlockWrites(sprite, SolidBlock(placed.liftedFrom->width, placed.liftedFrom->height, 0),
                        {placed.liftedFrom->x, placed.liftedFrom->y});
    }
    const std::vector<PixelWrite> block = BlockWrites(sprite, placed.block, placed.at);
    writes.insert(writes.end(), block.begin(), block.end());
    Commit(writes);
    // The placed block stays selected, as far as it lies in the frame.
    const FrameRect rect = RectBetween(
        placed.at, {placed.at.x + placed.block.width - 1, placed.at.y + placed.block.height - 1},
        sprite);
    // A block 4 wide at x -2 leaves a mark 2 wide at x 0; one wholly outside the frame leaves
    // none.
    marked_ = rect.Empty() ? std::nullopt : std::optional(rect);
}

void FrameEditorInput::DropFloating() {
    if (floating_) {
        // Empty for a pasted block, which therefore leaves nothing marked.
        marked_ = floating_->liftedFrom;
        floating_.reset();
    }
}

// Discards instead of placing, since a block from the former frame would be written into the new
// one. The stroke's group and held_ go together, as PaintStroke needs both. Zoom and tool stay.
void FrameEditorInput::FrameLoaded() {
    stroke_.reset();
    held_ = Held::None;
    floating_.reset();
    marked_.reset();
}

// The order of the list matters: a cell may occur twice, first as part of the hole and then of the
// block, and the later entry has to win.
std::vector<PreviewPixel> FrameEditorInput::Preview() const {
    std::vector<PreviewPixel> preview;
    const LoadedSprite& sprite = document_.Session().sprite;
    const auto inFrame = [&](GridCell p) { return FramePixelIndex(sprite, p).has_value(); };
    if (held_ == Held::Shape) {
        for (const GridCell& cell : ShapeCells(current_)) {
            if (inFrame(cell)) {
                preview.push_back({cell, editor_.SelectedColor()});
            }
        }
    }
    if (floating_) {
        if (const auto& lifted = floating_->liftedFrom) {
            // These cells need no frame test: liftedFrom comes from a mark that was already cut to
            // the frame.
            for (const GridCell& cell : RectangleCells(
                     {lifted->x, lifted->y},
                     {lifted->x + lifted->width - 1, lifted->y + lifted->height - 1}, true)) {
                preview.push_back({cell, 0});
            }
        }
        const PixelBlock& block = floating_->block;
        for (std::int32_t y = 0; y < block.height; ++y) {
            for (std::int32_t x = 0; x < block.width; ++x) {
                const GridCell cell{floating_->at.x + x, floating_->at.y + y};
                if (inFrame(cell)) {
                    preview.push_back({cell, block.At(x, y)});
                }
            }
        }
    }
    return preview;
}

}  // namespace kestrel
