#pragma once
// A synthetic game for the window tests: a ROM with six sprites of known frames, palettes and
// tiles, and the Sprites.ini that describes it, in a folder that stands for the program's own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace kestrel::test {

class SyntheticGame {
  public:
    // Game code "AXVE" (frame limits: sprite 0 17, 1 8, 2 26, 3 11, 4 4, 5 6).
    static constexpr int kSprites = 6;
    static constexpr int kFrames = 27;
    static constexpr std::uint32_t kSpriteBank = 0x1000;
    static constexpr std::uint32_t kPaletteTable = 0x800;

    explicit SyntheticGame(const std::string& gameCode = "AXVE");

    const std::filesystem::path& Folder() const { return dir_.Path(); }
    std::filesystem::path Rom() const { return dir_ / "game.gba"; }
    // Sprite 5 is 64 x 64 pixels, the others 16 x 32.
    static int Width(int sprite) { return sprite == 5 ? 64 : 16; }
    static int Height(int sprite) { return sprite == 5 ? 64 : 32; }
    static std::uint32_t TileBytes(int sprite) { return Width(sprite) * Height(sprite) / 2; }
    static std::uint32_t GraphicsOffset(int sprite, int frame);
    static std::uint32_t HeaderOffset(int sprite) { return kSpriteBank + 36 * sprite; }
    // Colour index of tile-major pixel p of a frame, as the ROM stores it.
    static std::uint8_t PixelAt(int sprite, int frame, int p);
    // Stored 16-bit colour c of palette number n.
    static std::uint16_t Colour(int n, int c);

  private:
    TempDir dir_;
};

}  // namespace kestrel::test
