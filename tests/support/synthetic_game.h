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

#include "rom/sprite_records.h"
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
    // The words of the "game's code" that CodeReferences writes: one naming the pointer table,
    // two naming the palette table (the lower one is its Ref).
    static constexpr std::int64_t kSpritePointersRef = 0x200;
    static constexpr std::int64_t kPaletteTableRef = 0x208;
    static constexpr std::int64_t kPaletteTableSecondRef = 0x240;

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
    // Starter bytes FFFF, as the games' own headers have them (the table finder looks for them).
    SyntheticGame& GameLikeHeaders();
    // The code words naming the pointer table and the palette table; the profile then carries
    // SpritePointersRef and SpritePaletteHeadersRef.
    SyntheticGame& CodeReferences();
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
    bool gameLikeHeaders_ = false;
    bool codeReferences_ = false;
};

// A game the table finder can find: `sprites` 16x16 sprites with game-like headers (palette
// numbers 0, 1, 2 in turn), three palettes, a pointer table whose game ID i names slot i, and
// the code words naming both tables.
SyntheticGame ScannableGame(int sprites = 20, const std::string& gameCode = "BPRE");

// A BPRE game numbered by its pointer table as the real games are, not slot by slot:
// slots 0 to 3 (16x16, 16x32, 32x32, 16x16 with palette numbers 0, 1, 2, 3; slot 1 with 3
// frames); game ID 0 names slot 0, 1 slot 2, 2 slot 1, 3 a moved copy of slot 1's header
// outside the block (palette number 4), 4 a bad pointer (below the ROM), 5 slot 2 again.
// Slot 3 belongs to no game ID.
SyntheticGame ShuffledGameIds();
inline constexpr std::uint32_t kBadSpritePointer = 0x00000010;

// A hack of a ScannableGame grown past 16 MiB, as hacks that add sprites and palettes are:
// the pointer table moved to kMovedPointers with `added` new game IDs after the game's own,
// naming new 16x16 headers (palette number `newPaletteNumber`) whose frame 0 tiles lie above
// 16 MiB too, and the code word at kSpritePointersRef changed to the moved table.
struct GameHack {
    static constexpr std::int64_t kMovedPointers = 0x1000000;
    static constexpr std::int64_t kNewHeaders = 0x1000400;
    static constexpr std::int64_t kNewFrames = 0x1000800;
    static constexpr std::int64_t kNewTiles = 0x1001000;
    static constexpr std::int64_t kMovedPalettes = 0x1002000;
    static constexpr std::int64_t kNewColours = 0x1002100;
    static constexpr std::int64_t kEnd = 0x1003000;

    static std::int64_t NewHeaderOffset(int k) { return kNewHeaders + 36 * k; }
    static std::int64_t NewTilesOffset(int k) { return kNewTiles + 128 * k; }
    static std::uint8_t NewTileByte(int k, std::int64_t i) {
        return static_cast<std::uint8_t>(0xA0 + k * 13 + i * 3);
    }
    static std::uint16_t NewColour(int c) { return static_cast<std::uint16_t>(0x7C00 | c); }

    static RomImage MovePointerTable(const SyntheticGame& game, int gameIds, int added,
                                     std::uint8_t newPaletteNumber = 0);
    // The palette table moved to kMovedPalettes with the game's `palettes` entries and one more,
    // tag `tag`, whose 16 colours are NewColour(0 to 15); the code word at kPaletteTableRef
    // changed to it.
    static void MovePaletteTable(RomImage& rom, int palettes, std::uint8_t tag);
};

// The ROM of the worked example of the sprite records: sprite 5 of a table at 3A0000 with its
// frame 2 at 3B1200 and palette number 3 in entry 2 of the table at 3A4000; game code BPRE.
RomImage WorkedExampleRom();
// Sprite 5's header there, field by field as its bytes decode.
SpriteHeader WorkedExampleHeader();
// A profile whose section points at the worked example's tables.
std::string WorkedExampleProfile();

}  // namespace kestrel::test
