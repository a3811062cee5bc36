#pragma once
// What the command tests do with a frame on show: paint on the canvas as a click does, and read
// a frame's tiles back from the ROM file.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "display/sprite_editor.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel::test {

// Colour 15 on canvas cell (0, 0) of the selected tile, picked and painted with the left button.
inline void PaintFirstCell(SpriteEditor& editor) {
    editor.PaletteMouseMove(0, 24, 120);
    editor.PaletteClick();
    editor.CanvasMouseMove(0, 8, 8);
    editor.CanvasMouseDown(kLeftButton, 8, 8);
    editor.CanvasMouseUp(kLeftButton, 8, 8);
}

// The tile bytes of frame `frame` of sprite `sprite` as the ROM file holds them now.
inline std::vector<std::uint8_t> StoredTiles(const SyntheticGame& game,
                                             const std::filesystem::path& rom, int sprite,
                                             int frame) {
    const auto bytes = ReadBytes(rom);
    const auto begin = bytes.begin() + game.GraphicsOffset(sprite, frame);
    return {begin, begin + game.TileByteCount(sprite)};
}

}  // namespace kestrel::test
