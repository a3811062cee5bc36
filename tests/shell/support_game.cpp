#include "support_game.h"

namespace kestrel::test {
namespace {

constexpr std::uint32_t kGbaBase = 0x08000000;
constexpr std::uint32_t kColours = 0x900;       // 27 palettes of 32 bytes
constexpr std::uint32_t kFrameTables = 0x1200;  // 27 entries of 8 bytes per sprite
constexpr std::uint32_t kTiles = 0x2000;

std::uint8_t TileByte(int sprite, int frame, std::uint32_t k) {
    return static_cast<std::uint8_t>(k * 7 + sprite * 13 + frame * 29);
}

}  // namespace

std::uint32_t SyntheticGame::GraphicsOffset(int sprite, int frame) {
    std::uint32_t offset = kTiles;
    for (int s = 0; s < sprite; ++s) {
        offset += TileBytes(s) * kFrames;
    }
    return offset + TileBytes(sprite) * frame;
}

std::uint8_t SyntheticGame::PixelAt(int sprite, int frame, int p) {
    const std::uint8_t byte = TileByte(sprite, frame, static_cast<std::uint32_t>(p / 2));
    return p % 2 == 0 ? byte & 0x0F : byte >> 4;
}

std::uint16_t SyntheticGame::Colour(int n, int c) {
    const int red = (c * 2 + n) & 0x1F;
    const int green = (31 - c) & 0x1F;
    const int blue = n & 0x1F;
    return static_cast<std::uint16_t>(red | green << 5 | blue << 10);
}

SyntheticGame::SyntheticGame(const std::string& gameCode) {
    RomImage rom(GraphicsOffset(kSprites, 0) + 0x100, 0xEE);
    rom.GameCode(gameCode);
    for (int n = 0; n < 27; ++n) {
        rom.U32(kPaletteTable + 8 * n, kGbaBase + kColours + 32 * n)
            .U8(kPaletteTable + 8 * n + 4, n);
        for (int c = 0; c < 16; ++c) {
            rom.U16(kColours + 32 * n + 2 * c, Colour(n, c));
        }
    }
    for (int s = 0; s < kSprites; ++s) {
        const std::uint32_t header = HeaderOffset(s);
        const std::uint32_t frames = kFrameTables + s * kFrames * 8;
        rom.Fill(header, 36, 0)
            .U16(header, 0x1234)
            .U8(header + 2, static_cast<std::uint8_t>(s == 1 ? 3 : 0))
            .U16(header + 6, static_cast<std::uint16_t>(TileBytes(s)))
            .U16(header + 8, static_cast<std::uint16_t>(Width(s)))
            .U16(header + 10, static_cast<std::uint16_t>(Height(s)))
            .U8(header + 12, 0x25)
            .U32(header + 28, kGbaBase + frames);
        for (int f = 0; f < kFrames; ++f) {
            rom.U32(frames + 8 * f, kGbaBase + GraphicsOffset(s, f))
                .U16(frames + 8 * f + 4, static_cast<std::uint16_t>(TileBytes(s)))
                .U16(frames + 8 * f + 6, 0);
            for (std::uint32_t k = 0; k < TileBytes(s); ++k) {
                rom.U8(GraphicsOffset(s, f) + k, TileByte(s, f, k));
            }
        }
    }
    rom.WriteTo(Rom());
    WriteText(dir_ / "Sprites.ini",
              "[" + gameCode + "]\nName=Synthetic Game\nSpriteBank=" + std::to_string(kSpriteBank) +
                  "\nSpritePaletteHeaders=" + std::to_string(kPaletteTable) +
                  "\nSpriteCount=" + std::to_string(kSprites - 1) + "\n");
}

}  // namespace kestrel::test
