#include "display/sprite_editor.h"

#include <algorithm>

#include "display/canvas_geometry.h"
#include "display/color.h"
#include "display/drawing.h"
#include "rom/hex_format.h"

namespace kestrel {

namespace {

constexpr int kPaletteColumns = 2;
constexpr int kPaletteRows = 8;

// A grid step kept in an 8-bit field; a quotient outside 0 ... 255 leaves the field as it was.
void RecordStep(std::uint8_t& field, std::optional<std::int32_t> step) {
    if (step && *step >= 0 && *step <= 255) {
        field = static_cast<std::uint8_t>(*step);
    }
}

// The screen colour of a palette index, nullopt for a value that is no index.
std::optional<std::int32_t> ScreenColour(const LoadedSprite& sprite, std::size_t index) {
    if (index >= sprite.Palette.size()) {
        return std::nullopt;
    }
    return GbaColorToRgb(sprite.Palette[index]);
}

}  // namespace

SpriteEditor::SpriteEditor(SpriteDocument& document, ViewSink& views, std::int32_t windowColour)
    : document_(document),
      session_(document.Session()),
      views_(views),
      selectedColorSwatch_(windowColour),
      mouseOverColorSwatch_(windowColour) {
    document_.AddObserver(*this);
}

SpriteEditor::~SpriteEditor() {
    document_.RemoveObserver(*this);
}

void SpriteEditor::DocumentChanged(const DocumentChange& change) {
    switch (change.what) {
        case DocumentChange::What::Pixels:
            // The canvas's own paint (and its undo) draws once per event it handles, at its end:
            // a stroke's cells are many notices.
            if (change.source == this) {
                tileStale_ = tileStale_ || change.tile == selectedTile_;
                frameViewStale_ = true;
                break;
            }
            if (change.tile == selectedTile_) {
                DrawTile();
            }
            DrawSprite();
            break;
        case DocumentChange::What::Palette:
            DrawPalette();
            DrawTile();
            DrawSprite();
            ShowSelectedColor();
            ShowMouseOverColor();
            break;
        case DocumentChange::What::Frame:
            // Another frame, or no frame after a failed open: the canvas starts at its corner.
            selectedTile_ = 0;
            if (session_.sprite.DecodedIndex) {
                DrawSprite();
                DrawTile();
                DrawPalette();
            }
            ShowMouseOverColor();
            ViewChanged();
            break;
        case DocumentChange::What::ChangedFlag:
        case DocumentChange::What::History:
        case DocumentChange::What::Opened:
        case DocumentChange::What::Saved:
        case DocumentChange::What::Rom:
        case DocumentChange::What::Options:
        case DocumentChange::What::Header:
            break;
    }
}

void SpriteEditor::ShowOwnPaint(bool withFrameView) {
    if (tileStale_) {
        tileStale_ = false;
        DrawTile();
    }
    if (withFrameView && frameViewStale_) {
        frameViewStale_ = false;
        DrawSprite();
    }
}

void SpriteEditor::ViewChanged() {
    if (viewObserver_ != nullptr) {
        viewObserver_->EditorViewChanged();
    }
}

void SpriteEditor::DrawPalette() {
    kestrel::DrawPalette(session_.sprite, PaletteBits_, views_);
}

void SpriteEditor::DrawTile() {
    kestrel::DrawTile(session_.sprite, selectedTile_, views_);
}

void SpriteEditor::DrawSprite() {
    screen_.resize(session_.sprite.Pixels.size());
    kestrel::DrawSprite(session_.sprite, screen_, views_);
}

// Tile column and row of the selected tile, the corner tile while it names no tile of the frame.
std::pair<std::int32_t, std::int32_t> SpriteEditor::SelectedTileCell() const {
    const LoadedSprite& sprite = session_.sprite;
    if (selectedTile_ < 0 || selectedTile_ >= TilesInFrame(sprite)) {
        return {0, 0};
    }
    return {selectedTile_ % sprite.TileColumns, selectedTile_ / sprite.TileColumns};
}

std::int32_t SpriteEditor::SelectedTileLeft() const {
    return SelectedTileCell().first * kGridCell;
}

std::int32_t SpriteEditor::SelectedTileTop() const {
    return SelectedTileCell().second * kGridCell;
}

void SpriteEditor::ViewSpriteMouseMove(std::int16_t /*button*/, float x, float y) {
    ViewTileX_ = ClampedGridStep(x, session_.sprite.TileColumns);
    ViewTileY_ = ClampedGridStep(y, session_.sprite.TileRows);
}

void SpriteEditor::ViewSpriteClick() {
    const LoadedSprite& sprite = session_.sprite;
    // The frame may have changed since the last move: select inside the frame shown now.
    if (TilesInFrame(sprite) == 0) {
        selectedTile_ = 0;
    } else {
        const std::int32_t tileX = std::clamp(ViewTileX_, 0, sprite.TileColumns - 1);
        const std::int32_t tileY = std::clamp(ViewTileY_, 0, sprite.TileRows - 1);
        selectedTile_ = tileX + tileY * sprite.TileColumns;
    }
    DrawTile();
    ViewChanged();
    ClearUndoHistory();
}

void SpriteEditor::PaletteMouseMove(std::int16_t /*button*/, float x, float y) {
    PaletteCol_ = static_cast<std::uint8_t>(ClampedGridStep(x, kPaletteColumns));
    PaletteRow_ = static_cast<std::uint8_t>(ClampedGridStep(y, kPaletteRows));
    mouseOverIndex_ = static_cast<std::uint8_t>(PaletteCol_ + PaletteRow_ * kPaletteColumns);
    ShowMouseOverColor();
}

void SpriteEditor::ShowMouseOverColor() {
    if (!mouseOverIndex_) {
        return;
    }
    if (const auto colour = ScreenColour(session_.sprite, *mouseOverIndex_)) {
        mouseOverColorSwatch_ = *colour;
        ViewChanged();
    }
}

void SpriteEditor::PaletteClick() {
    SelectedColor_ = static_cast<std::uint8_t>(PaletteCol_ + PaletteRow_ * kPaletteColumns);
    ShowSelectedColor();
}

void SpriteEditor::ShowSelectedColor() {
    if (const auto colour = ScreenColour(session_.sprite, SelectedColor_)) {
        selectedColorSwatch_ = *colour;
    }
    paletteIndexCaption_ = "Index: " + Hex2(SelectedColor_);
    ViewChanged();
}

void SpriteEditor::SelectColour(std::uint8_t index) {
    if (index < session_.sprite.Palette.size()) {
        SelectedColor_ = index;
        ShowSelectedColor();
    }
}

void SpriteEditor::EditColour(std::uint8_t slot, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue) {
    const LoadedSprite& sprite = session_.sprite;
    if (slot >= sprite.Palette.size()) {
        return;
    }
    const std::int16_t value = ReducedGbaColor(red, green, blue, sprite.Palette[slot]);
    document_.SetColour(slot, value, this);
    document_.SetChanged(true, this);
    document_.EnableUndoIfApplied(this);
}

void SpriteEditor::ResetSelectedColor(std::int32_t screenColour) {
    SelectedColor_ = 0;
    selectedColorSwatch_ = screenColour;
    // With a frame on show, index 0 has a colour, and the swatch shows it.
    if (session_.sprite.DecodedIndex) {
        ShowSelectedColor();
    }
    paletteIndexCaption_ = "Index: 00";
    ViewChanged();
}

std::optional<std::size_t> SpriteEditor::CurrentCell() const {
    const LoadedSprite& sprite = session_.sprite;
    if (CanvasX_ >= kTileSide || CanvasY_ >= kTileSide || selectedTile_ < 0 ||
        selectedTile_ >= TilesInFrame(sprite)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(selectedTile_) * kTilePixels + CanvasX_ + CanvasY_ * kTileSide;
}

void SpriteEditor::Paint() {
    if (const auto cell = CurrentCell()) {
        document_.WritePixel(*cell, SelectedColor_, this);
    }
}

void SpriteEditor::PushHistory() {
    const auto cell = CurrentCell();
    if (!cell) {
        return;
    }
    document_.PaintPixel(*cell, SelectedColor_, this);
    lastPainted_ = GridCell{CanvasX_, CanvasY_};
}

void SpriteEditor::PaintStroke() {
    const GridCell to{CanvasX_, CanvasY_};
    if (!lastPainted_ || to.x >= kTileSide || to.y >= kTileSide) {
        PushHistory();
        return;
    }
    for (const GridCell& cell : StrokeLine(*lastPainted_, to)) {
        // Both ends lie on the canvas, so every cell between them does too.
        CanvasX_ = static_cast<std::uint8_t>(cell.x);
        CanvasY_ = static_cast<std::uint8_t>(cell.y);
        if (const auto index = CurrentCell()) {
            document_.PaintPixel(*index, SelectedColor_, this);
        }
    }
    lastPainted_ = to;
}

void SpriteEditor::CanvasMouseMove(std::int16_t /*button*/, float x, float y) {
    // The swatch still shows the cell recorded by the previous event: on entering a new cell it
    // catches up with the next move.
    if (const auto cell = CurrentCell()) {
        mouseOverIndex_ = session_.sprite.Pixels[*cell];
        ShowMouseOverColor();
    }
    const auto stepX = GridStep(x);
    const auto stepY = GridStep(y);
    if (stepX == CanvasX_ && stepY == CanvasY_) {
        return;
    }
    RecordStep(CanvasX_, stepX);
    RecordStep(CanvasY_, stepY);
    if (!Painting_ || !InsideCanvas(x, y)) {
        return;
    }
    document_.SetChanged(true, this);
    document_.EnableUndoIfApplied(this);
    if (Replaying_) {
        return;
    }
    PaintStroke();
    ShowOwnPaint(true);
}

void SpriteEditor::CanvasMouseDown(std::int16_t button, float x, float y) {
    if (!InsideCanvas(x, y) || button != kLeftButton) {
        return;
    }
    document_.SetChanged(true, this);
    document_.EnableUndoIfApplied(this);
    if (Replaying_) {
        return;
    }
    lastPainted_.reset();
    PushHistory();
    Painting_ = true;
    ShowOwnPaint(false);
}

void SpriteEditor::CanvasMouseUp(std::int16_t button, float x, float y) {
    if (session_.rom.strCurrentROM.empty() || !session_.rom.RomLoaded) {
        return;
    }
    if (button == kLeftButton) {
        Painting_ = false;
        lastPainted_.reset();
        if (!InsideCanvas(x, y)) {
            return;
        }
        document_.EnableUndoIfApplied(this);
        Paint();
        ShowOwnPaint(true);
    } else if (button == kRightButton) {
        if (!InsideCanvas(x, y)) {
            return;
        }
        const auto cell = CurrentCell();
        if (!cell || session_.sprite.Pixels[*cell] >= session_.sprite.Palette.size()) {
            return;
        }
        SelectedColor_ = session_.sprite.Pixels[*cell];
        ShowSelectedColor();
    }
}

void SpriteEditor::CanvasClick() {
    Paint();
    ShowOwnPaint(false);
}

void SpriteEditor::Replay(const std::vector<HistoryStep>& steps) {
    for (const HistoryStep& step : steps) {
        if (step.kind == HistoryEntry::Kind::Colour) {
            continue;
        }
        // The undone cell becomes the current cell when it lies in the canvas's tile; an entry
        // painted into another tile by the frame editor leaves the canvas where it was.
        const auto tile = static_cast<std::int32_t>(step.index / kTilePixels);
        if (tile == selectedTile_) {
            const auto inTile = static_cast<std::int32_t>(step.index % kTilePixels);
            CanvasX_ = static_cast<std::uint8_t>(inTile % kTileSide);
            CanvasY_ = static_cast<std::uint8_t>(inTile / kTileSide);
        }
    }
    ShowOwnPaint(true);
}

void SpriteEditor::Undo() {
    // A handler reached while the pixel is written must not record it again.
    Replaying_ = true;
    const auto steps = document_.Undo(this);
    Replaying_ = false;
    Replay(steps);
}

void SpriteEditor::Redo() {
    Replaying_ = true;
    const auto steps = document_.Redo(this);
    Replaying_ = false;
    Replay(steps);
}

void SpriteEditor::ClearUndoHistory() {
    document_.ClearHistory(this);
}

}  // namespace kestrel
