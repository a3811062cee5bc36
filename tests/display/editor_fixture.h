#pragma once
// A sprite editor on a 2 x 4 tile frame (16 x 32 pixels) with events addressed by canvas cell.

#include <gtest/gtest.h>

#include "display/color.h"
#include "display/document_access.h"
#include "display/recording_views.h"
#include "display/sprite_editor.h"

namespace kestrel::test {

inline constexpr std::int32_t kWindowColour = 0x00F0F0F0;

class EditorTest : public ::testing::Test {
  protected:
    // The middle of canvas cell (or sprite-view tile, or swatch) number n along one axis.
    static float Middle(int n) { return static_cast<float>(n * 16 + 8); }

    void Hover(int cx, int cy, std::int16_t buttons = 0) {
        editor.CanvasMouseMove(buttons, Middle(cx), Middle(cy));
    }
    // What the window delivers for a click with one button on a cell it has just moved onto.
    void ClickCell(int cx, int cy, std::int16_t button) {
        Hover(cx, cy);
        editor.CanvasMouseDown(button, Middle(cx), Middle(cy));
        editor.CanvasMouseUp(button, Middle(cx), Middle(cy));
        editor.CanvasClick();
    }
    void PickColour(int index) {
        editor.PaletteMouseMove(0, Middle(index % 2), Middle(index / 2));
        editor.PaletteClick();
    }
    // Selects the canvas's tile as a click on the sprite view does, and forgets what it drew.
    void SelectTile(int column, int row) {
        editor.ViewSpriteMouseMove(0, Middle(column), Middle(row));
        editor.ViewSpriteClick();
        views.images.clear();
    }
    std::uint8_t& Cell(int cx, int cy) {
        return session.sprite
            .Pixels[static_cast<std::size_t>(editor.SelectedTile() * 64 + cx + cy * 8)];
    }
    std::int32_t Rgb(std::uint8_t index) const {
        return GbaColorToRgb(session.sprite.Palette[index]);
    }

    SpriteDocument document{FrameSession(2, 4)};
    RomSession& session = DocumentAccess::Session(document);
    RecordingViews views;
    SpriteEditor editor{document, views, kWindowColour};
};

}  // namespace kestrel::test
