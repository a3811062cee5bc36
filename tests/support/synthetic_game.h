#pragma once
// A whole synthetic game in a ROM image: a sprite header table, one frame table per sprite, a
// palette table ending with its all-zero entry, 16 colours per palette and the tiles of every
// frame, with a Sprites.ini section that describes it. Tile bytes and colours follow a fixed
// pattern, so tests can predict every byte.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture.h"

namespace kestrel::test {

struct SyntheticSprite {
    std::int16_t width = 16;
    std::int16_t height = 16;
    std::uint8_t paletteNumber = 0;
    std::uint8_t byte12 = 0;  // header byte 12, whose low nibble follows the palette number
    int frames = 1;
};

class SyntheticGame {
  public:
    static constexpr std::int64_t kPaletteTable = 0x800;
    static constexpr std::int64_t kSpriteBank = 0x1000;
    static constexpr std::int64_t kSpritePointers = 0x400;

    explicit SyntheticGame(std::string gameCode = "BPRE", std::uint8_t revision = 0);

    // Palette entries in table order; `number` is the entry's palette number.
    SyntheticGame& AddPalette(std::uint8_t number);
    SyntheticGame& AddSprite(const SyntheticSprite& sprite);
    // `count` sprites alike (for games whose interesting sprite has a high index).
    SyntheticGame& AddSprites(int count, const SyntheticSprite& sprite);
    // The game's pointer table (raw GBA pointers, by game ID) at kSpritePointers; the profile
    // then carries SpritePointers and SpritePointerCount.
    SyntheticGame& SpritePointers(std::vector<std::uint32_t> pointers);
    // A copy of `slot`'s header outside the header block, at MovedHeaderOffset(), with starter
    // bytes 0x2000 and palette number `paletteNumber` to tell it apart.
    SyntheticGame& MovedHeader(int slot, std::uint8_t paletteNumber);
    std::int64_t MovedHeaderOffset() const { return TilesEnd() + 0x40; }
    // `bytes` of FF after the filler that follows the tiles, from FreeTailOffset() to the end.
    SyntheticGame& FreeTail(std::int64_t bytes);
    std::int64_t FreeTailOffset() const;
    // Header bytes 16 to 23 hold the two pointers that go with the sprite's size, as in the
    // games: SizePointer(0 or 1, width, height).
    SyntheticGame& SizePointers();
    static std::uint32_t SizePointer(int which, std::int16_t width, std::int16_t height);
    // The GBA pointer of a file offset, as the pointer table stores it.
    static std::uint32_t PointerTo(std::int64_t offset);

    RomImage Build() const;
    // The section for this game in Sprites.ini form, highest index = the last sprite added.
    std::string Profile(const std::string& name = "Synthetic Game") const;

    struct Files {
        std::filesystem::path rom;
        std::filesystem::path profile;
    };
    // game.gba and Sprites.ini in `dir`.
    Files WriteTo(const TempDir& dir) const;

    const std::string& GameCode() const { return gameCode_; }
    std::int64_t HeaderOffset(int sprite) const { return kSpriteBank + 36 * sprite; }
    std::int64_t FrameEntryOffset(int sprite, int frame) const;
    std::int64_t GraphicsOffset(int sprite, int frame) const;
    std::int64_t TileByteCount(int sprite) const;
    std::int64_t ColoursOffset(int paletteEntry) const;
    // The end of the last frame's tiles; a few filler bytes follow.
    std::int64_t TilesEnd() const;

    static std::uint8_t TileByte(int sprite, int frame, std::int64_t k);
    static std::uint16_t Colour(int paletteEntry, int c);

  private:
    std::string gameCode_;
    std::uint8_t revision_;
    std::vector<std::uint8_t> palettes_;
    std::vector<SyntheticSprite> sprites_;
    std::vector<std::uint32_t> pointers_;
    std::optional<std::pair<int, std::uint8_t>> moved_;
    std::int64_t freeTail_ = 0;
    bool sizePointers_ = false;
};

// A BPRE game numbered by its pointer table as the real games are, not slot by slot:
// slots 0 to 3 (16x16, 16x32, 32x32, 16x16 with palette numbers 0, 1, 2, 3; slot 1 with 3
// frames); game ID 0 names slot 0, 1 slot 2, 2 slot 1, 3 a moved copy of slot 1's header
// outside the block (palette number 4), 4 a bad pointer (below the ROM), 5 slot 2 again.
// Slot 3 belongs to no game ID.
SyntheticGame ShuffledGameIds();
inline constexpr std::uint32_t kBadSpritePointer = 0x00000010;

// The ROM of the worked example of the sprite records: sprite 5 of a table at 3A0000 with its
// frame 2 at 3B1200 and palette number 3 in entry 2 of the table at 3A4000; game code BPRE.
RomImage WorkedExampleRom();
// A profile whose section points at the worked example's tables.
std::string WorkedExampleProfile();

}  // namespace kestrel::test
