#include "support_game.h"

namespace kestrel::test {

WindowGame::WindowGame() {
    for (int n = 0; n < 27; ++n) {
        game_.AddPalette(static_cast<std::uint8_t>(n));
    }
    // Sprite 0's header byte 12 follows the palette number when that changes.
    game_.AddSprite({16, 32, 0, 0x25, 27})
        .AddSprite({16, 32, 3, 0, 27})
        .AddSprites(3, {16, 32, 0, 0, 27})
        .AddSprite({64, 64, 0, 0, 27});
    files_ = game_.WriteTo(dir_);
}

std::uint8_t WindowGame::PixelAt(int sprite, int frame, int p) {
    const std::uint8_t byte = SyntheticGame::TileByte(sprite, frame, p / 2);
    return p % 2 == 0 ? byte & 0x0F : byte >> 4;
}

}  // namespace kestrel::test
