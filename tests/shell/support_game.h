#pragma once
// The game of the window tests: six AXVE sprites of 27 frames each (sprite 5 is 64 x 64
// pixels, the others 16 x 32), palettes numbered 0 to 26, written with the Sprites.ini that
// describes them into a folder that stands for the program's own.

#include <cstdint>
#include <filesystem>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel::test {

class WindowGame {
  public:
    WindowGame();

    const std::filesystem::path& Folder() const { return dir_.Path(); }
    const std::filesystem::path& Rom() const { return files_.rom; }
    std::int64_t GraphicsOffset(int sprite, int frame) const {
        return game_.GraphicsOffset(sprite, frame);
    }
    std::int64_t TileBytes(int sprite) const { return game_.TileByteCount(sprite); }
    std::int64_t HeaderOffset(int sprite) const { return game_.HeaderOffset(sprite); }
    // Palette numbers equal their entries here.
    std::int64_t ColoursOffset(int paletteNumber) const {
        return game_.ColoursOffset(paletteNumber);
    }
    // Colour index of tile-major pixel p of a frame, as the ROM stores it.
    static std::uint8_t PixelAt(int sprite, int frame, int p);
    // Stored colour c of the palette numbered n.
    static std::uint16_t Colour(int n, int c) { return SyntheticGame::Colour(n, c); }

  private:
    TempDir dir_;
    SyntheticGame game_{"AXVE"};
    SyntheticGame::Files files_;
};

}  // namespace kestrel::test
