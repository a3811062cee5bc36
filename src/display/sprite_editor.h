#pragma once
// The editing state of the three drawn views and their mouse handling: choosing the canvas's
// tile in the sprite view, the painting colour in the palette picker, painting and picking on
// the canvas, and Undo and Redo. The window forwards its events here and shows what the
// accessors report when it is told (see EditorViewObserver); it decides nothing itself.
//
// No handler reports an error: a step that would reach outside an array is skipped and the
// handler goes on with the next one.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/sprite_document.h"
#include "display/stroke_line.h"
#include "display/undo_history.h"
#include "display/views.h"
#include "rom/rom_session.h"

namespace kestrel {

// Mouse buttons as the handlers receive them.
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;
inline constexpr std::int16_t kMiddleButton = 4;

// Screen colour 0x00BBGGRR of white, the swatch colour after choosing another sprite.
inline constexpr std::int32_t kWhiteScreenColour = 0x00FFFFFF;

// Told whenever the editor's own state on show may have changed: the selected tile, the
// selected colour (its swatch and caption), the Mouse Over swatch.
class EditorViewObserver {
  public:
    virtual ~EditorViewObserver() = default;
    virtual void EditorViewChanged() = 0;
};

class SpriteEditor : private DocumentObserver {
  public:
    // windowColour: the screen colour both swatches show before anything is picked.
    SpriteEditor(SpriteDocument& document, ViewSink& views, std::int32_t windowColour);
    SpriteEditor(const SpriteEditor&) = delete;
    SpriteEditor& operator=(const SpriteEditor&) = delete;
    ~SpriteEditor() override;

    void DrawPalette();
    void DrawTile();
    void DrawSprite();
    // One observer (the window), or none.
    void SetViewObserver(EditorViewObserver* observer) { viewObserver_ = observer; }

    // Sprite view: the tile under the mouse, then selecting it for the canvas. Selecting empties
    // the history, also for the tile already selected.
    void ViewSpriteMouseMove(std::int16_t button, float x, float y);
    void ViewSpriteClick();

    // Palette picker: the swatch under the mouse, then choosing it as painting colour.
    void PaletteMouseMove(std::int16_t button, float x, float y);
    void PaletteClick();

    // Canvas: a left press and drag paints with SelectedColor, one history entry per cell
    // entered and per cell on the straight line from the last painted one; a right release
    // picks the cell's colour.
    void CanvasMouseMove(std::int16_t button, float x, float y);
    void CanvasMouseDown(std::int16_t button, float x, float y);
    void CanvasMouseUp(std::int16_t button, float x, float y);
    void CanvasClick();

    // The Edit menu's commands; each does nothing while it is disabled.
    void Undo();
    void Redo();
    void ClearUndoHistory();

    // SelectedColor 0 and "Index: 00"; the selected-colour swatch shows index 0's colour, or the
    // given screen colour while no frame is on show.
    void ResetSelectedColor(std::int32_t screenColour);
    // Another view picked a colour index to paint with; one outside the palette is ignored.
    void SelectColour(std::uint8_t index);
    // Palette slot `slot` becomes the chosen 8-bit colour in the game's form, as one history
    // entry; sets Changed and redraws the three views.
    void EditColour(std::uint8_t slot, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    std::int32_t ViewTileX() const { return ViewTileX_; }
    std::int32_t ViewTileY() const { return ViewTileY_; }
    std::uint8_t PaletteCol() const { return PaletteCol_; }
    std::uint8_t PaletteRow() const { return PaletteRow_; }
    std::uint8_t CanvasX() const { return CanvasX_; }
    std::uint8_t CanvasY() const { return CanvasY_; }
    std::uint8_t SelectedColor() const { return SelectedColor_; }
    bool Painting() const { return Painting_; }
    std::span<const std::int32_t, 16> PaletteBits() const { return PaletteBits_; }
    // Background screen colours of picSelectedColor and picMouseOverColor.
    std::int32_t SelectedColorSwatch() const { return selectedColorSwatch_; }
    std::int32_t MouseOverColorSwatch() const { return mouseOverColorSwatch_; }
    // Caption of lblPaletteIndex, "Index: 00" ... "Index: 0F".
    const std::string& PaletteIndexCaption() const { return paletteIndexCaption_; }
    // The tile of the frame the canvas shows, tile-major; 0 after each load.
    std::int32_t SelectedTile() const { return selectedTile_; }
    // Position of shpSelectedTile in the sprite view's pixels: the selected tile's corner.
    std::int32_t SelectedTileLeft() const;
    std::int32_t SelectedTileTop() const;

    bool UndoEnabled() const { return document_.History().UndoEnabled(); }
    bool RedoEnabled() const { return document_.History().RedoEnabled(); }
    const UndoHistory& History() const { return document_.History(); }
    SpriteDocument& Document() { return document_; }

  private:
    // Index into Pixels of the current cell: the canvas cell last recorded by a move (or an
    // undo or redo step) inside the selected tile; nullopt when the recorded cell lies outside
    // the canvas or the tile outside the frame.
    std::optional<std::size_t> CurrentCell() const;
    std::pair<std::int32_t, std::int32_t> SelectedTileCell() const;
    void Paint();
    void PushHistory();
    // The cells between the last painted one and the current cell, then the current cell.
    void PaintStroke();
    // The undone or redone steps move the current cell; the views were drawn from the notices.
    void Replay(const std::vector<HistoryStep>& steps);
    // Draws the canvas (and with `withFrameView` the frame view) when the editor's own paint
    // changed them since: the frame view follows a press at the next move or release.
    void ShowOwnPaint(bool withFrameView);
    void ShowSelectedColor();
    // The Mouse Over swatch follows the colour of the index last under the mouse, through colour
    // edits and loads.
    void ShowMouseOverColor();
    void DocumentChanged(const DocumentChange& change) override;
    void ViewChanged();

    SpriteDocument& document_;
    const RomSession& session_;
    ViewSink& views_;
    EditorViewObserver* viewObserver_ = nullptr;

    std::int32_t selectedTile_ = 0;
    // The frame view's screen pixels, redrawn in place.
    std::vector<std::int32_t> screen_;
    std::int32_t ViewTileX_ = 0;
    std::int32_t ViewTileY_ = 0;
    std::uint8_t PaletteCol_ = 0;
    std::uint8_t PaletteRow_ = 0;
    std::uint8_t CanvasX_ = 0;
    std::uint8_t CanvasY_ = 0;
    std::uint8_t SelectedColor_ = 0;
    bool Painting_ = false;
    bool Replaying_ = false;
    bool tileStale_ = false;
    bool frameViewStale_ = false;
    std::array<std::int32_t, 16> PaletteBits_{};
    std::int32_t selectedColorSwatch_;
    std::int32_t mouseOverColorSwatch_;
    std::optional<std::uint8_t> mouseOverIndex_;
    std::string paletteIndexCaption_ = "Index: 00";
    // The canvas cell the stroke painted last, while the button is held.
    std::optional<GridCell> lastPainted_;
};

}  // namespace kestrel
