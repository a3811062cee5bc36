/*
 * Lays out small game ROMs at fixed offsets, with tiles and colours computed from their indices so
 * that a test can work out the expected bytes itself. SyntheticGame's setters only record what is
 * wanted; Build turns the record into a RomImage and Profile into the matching text, so both
 * belong after the last setter. In the ROM, pointers lead to sprite headers, headers to frame
 * tables, and those to tiles. GameHack moves tables in a built image and redirects references to
 * them. The worked example uses literal offsets instead.
 */
#include "support/synthetic_game.h"

namespace kestrel::test {

namespace {

constexpr std::int64_t kFrameTables = 0x4000;
// Room for 27 frame entries of 8 bytes per sprite; a 28th would land in the next sprite's table.
// 265 such tables fit before kColours.
constexpr std::int64_t kFrameTableStride = 27 * 8;
constexpr std::int64_t kColours = 0x12000;
constexpr std::int64_t kTiles = 0x14000;
constexpr std::int64_t kFillerAfterTiles = 0x100;
constexpr std::uint32_t kRomBase = 0x08000000;

std::int64_t TileCountOf(std::int16_t pixels) {
    // Whole tiles only: the fixtures use multiples of 8 or sizes that round to no tile.
    return pixels >= 8 ? pixels / 8 : 0;
}

}  // namespace

SyntheticGame::SyntheticGame(std::string gameCode, std::uint8_t revision)
    : gameCode_(std::move(gameCode)), revision_(revision) {}

// The number is stored in the table entry, while the colours are placed by the entry's position,
// so numbers may have gaps or come in any order.
SyntheticGame& SyntheticGame::AddPalette(std::uint8_t number) {
    palettes_.push_back(number);
    return *this;
}

SyntheticGame& SyntheticGame::AddSprite(const SyntheticSprite& sprite) {
    sprites_.push_back(sprite);
    return *this;
}

SyntheticGame& SyntheticGame::AddSprites(int count, const SyntheticSprite& sprite) {
    for (int i = 0; i < count; ++i) {
        sprites_.push_back(sprite);
    }
    return *this;
}

SyntheticGame& SyntheticGame::SpritePointers(std::vector<std::uint32_t> pointers) {
    pointers_ = std::move(pointers);
    return *this;
}

SyntheticGame& SyntheticGame::MovedHeader(int slot, std::uint8_t paletteNumber) {
    moved_ = std::make_pair(slot, paletteNumber);
    return *this;
}

SyntheticGame& SyntheticGame::FreeTail(std::int64_t bytes) {
    freeTail_ = bytes;
    return *this;
}

SyntheticGame& SyntheticGame::SizePointers() {
    sizePointers_ = true;
    return *this;
}

// An address that differs by size: which 1 with 16 by 32 gives 0x08311020. Sides must stay under
// 256 to keep the three parts from running into each other.
std::uint32_t SyntheticGame::SizePointer(int which, std::int16_t width, std::int16_t height) {
    return kRomBase + 0x300000 + static_cast<std::uint32_t>(which) * 0x10000 +
           static_cast<std::uint32_t>(width) * 0x100 + static_cast<std::uint32_t>(height);
}

SyntheticGame& SyntheticGame::GameLikeHeaders() {
    gameLikeHeaders_ = true;
    return *this;
}

SyntheticGame& SyntheticGame::CodeReferences() {
    codeReferences_ = true;
    return *this;
}

std::uint32_t SyntheticGame::PointerTo(std::int64_t offset) {
    return kRomBase + static_cast<std::uint32_t>(offset);
}

std::int64_t SyntheticGame::FrameEntryOffset(int sprite, int frame) const {
    return kFrameTables + sprite * kFrameTableStride + frame * 8;
}

std::int64_t SyntheticGame::TileByteCount(int sprite) const {
    const SyntheticSprite& s = sprites_.at(static_cast<std::size_t>(sprite));
    // A tile of 8 by 8 pixels takes 32 bytes, so 16 by 32 pixels is 2 * 4 * 32 = 256. A side under
    // 8 makes the result 0.
    return TileCountOf(s.width) * TileCountOf(s.height) * 32;
}

// Tiles are packed in sprite order without gaps, so a sprite's size or frame count shifts all
// those after it. frame may equal the sprite's frame count, which gives the offset just past its
// tiles; TilesEnd relies on this.
std::int64_t SyntheticGame::GraphicsOffset(int sprite, int frame) const {
    std::int64_t at = kTiles;
    for (int i = 0; i < sprite; ++i) {
        at += TileByteCount(i) * sprites_[static_cast<std::size_t>(i)].frames;
    }
    return at + TileByteCount(sprite) * frame;
}

std::int64_t SyntheticGame::TilesEnd() const {
    return sprites_.empty()
               ? kTiles
               : GraphicsOffset(static_cast<int>(sprites_.size()) - 1, sprites_.back().frames);
}

std::int64_t SyntheticGame::FreeTailOffset() const {
    // The filler of 0xEE keeps the 0xFF tail apart from the last tile bytes, which may be 0xFF
    // themselves.
    return TilesEnd() + kFillerAfterTiles;
}

std::int64_t SyntheticGame::ColoursOffset(int paletteEntry) const {
    return kColours + paletteEntry * 32;
}

std::uint8_t SyntheticGame::TileByte(int sprite, int frame, std::int64_t k) {
    // Cut to the low 8 bits: sprite 1, frame 2, k 3 gives 31 + 34 + 21 + 1 = 87. As 7 is odd, 256
    // bytes in a row within a frame all differ, so a read that is a few bytes off shows up.
    return static_cast<std::uint8_t>(sprite * 31 + frame * 17 + k * 7 + 1);
}

std::uint16_t SyntheticGame::Colour(int paletteEntry, int c) {
    // 0x421 is a one in each 5-bit channel. Entry 1, colour 2 is 0x111 + 0x842 + 1 = 0x954; the
    // mask keeps bit 15 clear.
    return static_cast<std::uint16_t>((paletteEntry * 0x111 + c * 0x421 + 1) & 0x7FFF);
}

RomImage SyntheticGame::Build() const {
    RomImage rom;
    rom.GameCode(gameCode_).Revision(revision_);
    for (std::size_t p = 0; p < palettes_.size(); ++p) {
        const auto at = static_cast<std::size_t>(kPaletteTable + 8 * static_cast<std::int64_t>(p));
        rom.U32(at, kRomBase + static_cast<std::uint32_t>(ColoursOffset(static_cast<int>(p))))
            .U8(at + 4, palettes_[p])
            .Fill(at + 5, 3, 0);
        for (int c = 0; c < 16; ++c) {
            rom.U16(static_cast<std::size_t>(ColoursOffset(static_cast<int>(p)) + 2 * c),
                    Colour(static_cast<int>(p), c));
        }
    }
    rom.Fill(
        static_cast<std::size_t>(kPaletteTable + 8 * static_cast<std::int64_t>(palettes_.size())),
        8, 0);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const SyntheticSprite& s = sprites_[i];
        const int sprite = static_cast<int>(i);
        const auto h = static_cast<std::size_t>(HeaderOffset(sprite));
        // Zeroed first, so that fields not set below read as 0. The first halfword tells headers
        // apart, 0x1003 for sprite 3, unless gameLikeHeaders_ gives them all 0xFFFF.
        rom.Fill(h, 36, 0)
            .U16(h, gameLikeHeaders_ ? 0xFFFF : static_cast<std::uint16_t>(0x1000 + sprite))
            .U8(h + 2, s.paletteNumber)
            .U16(h + 8, static_cast<std::uint16_t>(s.width))
            .U16(h + 10, static_cast<std::uint16_t>(s.height))
            .U8(h + 12, s.byte12)
            .U32(h + 28, kRomBase + static_cast<std::uint32_t>(FrameEntryOffset(sprite, 0)));
        if (sizePointers_) {
            rom.U32(h + 16, SizePointer(0, s.width, s.height))
                .U32(h + 20, SizePointer(1, s.width, s.height));
        }
        for (int f = 0; f < s.frames; ++f) {
            const auto e = static_cast<std::size_t>(FrameEntryOffset(sprite, f));
            rom.U32(e, kRomBase + static_cast<std::uint32_t>(GraphicsOffset(sprite, f)))
                .U16(e + 4, static_cast<std::uint16_t>(TileByteCount(sprite)))
                .U16(e + 6, 0);
            for (std::int64_t k = 0; k < TileByteCount(sprite); ++k) {
                rom.U8(static_cast<std::size_t>(GraphicsOffset(sprite, f) + k),
                       TileByte(sprite, f, k));
            }
        }
    }
    rom.Fill(static_cast<std::size_t>(TilesEnd()), kFillerAfterTiles, 0xEE);
    rom.Fill(static_cast<std::size_t>(FreeTailOffset()), static_cast<std::size_t>(freeTail_), 0xFF);
    for (std::size_t id = 0; id < pointers_.size(); ++id) {
        rom.U32(static_cast<std::size_t>(kSpritePointers) + 4 * id, pointers_[id]);
    }
    if (codeReferences_) {
        rom.U32(kSpritePointersRef, PointerTo(kSpritePointers))
            .U32(kPaletteTableRef, PointerTo(kPaletteTable))
            .U32(kPaletteTableSecondRef, PointerTo(kPaletteTable));
    }
    // Has to follow the header loop, as it copies a finished header. The copy keeps the frame
    // table address, so both headers lead to the same tiles; the first halfword becomes 0x2000 and
    // the palette number is replaced.
    if (moved_) {
        const auto from = static_cast<std::size_t>(HeaderOffset(moved_->first));
        const auto to = static_cast<std::size_t>(MovedHeaderOffset());
        const std::vector<std::uint8_t> header(
            rom.Data().begin() + static_cast<std::ptrdiff_t>(from),
            rom.Data().begin() + static_cast<std::ptrdiff_t>(from + 36));
        rom.Bytes(to, header).U16(to, 0x2000).U8(to + 2, moved_->second);
    }
    return rom;
}

std::string SyntheticGame::Profile(const std::string& name) const {
    // SpriteCount is written as the highest index, not the number of sprites: 4 sprites give 3,
    // and none gives 0 just as one does. SpritePointerCount is a true count.
    const int highest = sprites_.empty() ? 0 : static_cast<int>(sprites_.size()) - 1;
    return "[" + gameCode_ + "]\nName=" + name + "\nSpriteBank=" + std::to_string(kSpriteBank) +
           "\nSpritePaletteHeaders=" + std::to_string(kPaletteTable) +
           "\nSpriteCount=" + std::to_string(highest) + "\n" +
           (pointers_.empty()
                ? std::string()
                : "SpritePointers=" + std::to_string(kSpritePointers) +
                      "\nSpritePointerCount=" + std::to_string(pointers_.size()) + "\n") +
           (codeReferences_
                ? "SpritePointersRef=" + std::to_string(kSpritePointersRef) +
                      "\nSpritePaletteHeadersRef=" + std::to_string(kPaletteTableRef) + "\n"
                : std::string());
}

SyntheticGame::Files SyntheticGame::WriteTo(const TempDir& dir) const {
    Files files{dir / "game.gba", dir / "Sprites.ini"};
    Build().WriteTo(files.rom);
    WriteText(files.profile, Profile());
    return files;
}

// The header names palette 3 and the frame table at 0x3A5000, whose entry 2 leads to 256 tile
// bytes at 0x3B1200. What isn't written stays 0xEE, such as frame entries 0 and 1 and the colours
// of palettes 0 and 1.
RomImage WorkedExampleRom() {
    RomImage rom(0x3B1400, 0xEE);
    rom.GameCode("BPRE").Revision(0);
    // 0xB4 is 180, so this is header 5, counting from 0, in a bank of 36-byte headers at 0x3A0000.
    // WorkedExampleHeader holds the same bytes decoded, so the two must change together.
    rom.Bytes(0x3A00B4, {0x34, 0x12, 0x03, 0x11, 0x02, 0x00, 0x00, 0x01, 0x10, 0x00, 0x20, 0x00,
                         0x22, 0x10, 0x00, 0x00, 0x00, 0x10, 0x3A, 0x08, 0x00, 0x20, 0x3A, 0x08,
                         0x00, 0x30, 0x3A, 0x08, 0x00, 0x50, 0x3A, 0x08, 0x00, 0x00, 0x00, 0x00});
    rom.Bytes(0x3A5010, {0x00, 0x12, 0x3B, 0x08, 0x00, 0x01, 0x00, 0x00});
    rom.U32(0x3A4000, 0x083A6000).U8(0x3A4004, 0).Fill(0x3A4005, 3, 0);
    rom.U32(0x3A4008, 0x083A6020).U8(0x3A400C, 1).Fill(0x3A400D, 3, 0);
    // Number 3 stands at position 2, so a lookup by position instead of number misses it.
    rom.U32(0x3A4010, 0x083A6040).U8(0x3A4014, 3).Fill(0x3A4015, 3, 0);
    rom.Fill(0x3A4018, 8, 0);
    for (int c = 0; c < 16; ++c) {
        rom.U16(static_cast<std::size_t>(0x3A6040 + 2 * c),
                static_cast<std::uint16_t>(0x0400 * (c % 32) + c));
    }
    for (int k = 0; k < 256; ++k) {
        rom.U8(static_cast<std::size_t>(0x3B1200 + k), static_cast<std::uint8_t>(k));
    }
    return rom;
}

SpriteHeader WorkedExampleHeader() {
    return {.StarterBytes = 0x1234,
            .PaletteNumber = 3,
            .UnknownData = {0x11, 0x02, 0x00},
            .SpriteDataSize = 0x0100,
            .Width = 16,
            .Height = 32,
            .UnknownData2A = 0x22,
            .UnknownData2B = 0x10,
            .UnknownData2C = 0,
            .UnknownPointer1 = 0x083A1000,
            .UnknownPointer2 = 0x083A2000,
            .UnknownPointer3 = 0x083A3000,
            .SpritePointer = 0x083A5000,
            .UnknownPointer4 = 0};
}

SyntheticGame ShuffledGameIds() {
    SyntheticGame game("BPRE");
    game.AddPalette(0).AddPalette(1).AddPalette(2).AddPalette(3).AddPalette(4);
    game.AddSprite({16, 16, 0, 0, 1})
        .AddSprite({16, 32, 1, 0, 3})
        .AddSprite({32, 32, 2, 0, 1})
        .AddSprite({16, 16, 3, 0, 1});
    game.MovedHeader(1, 4);
    // By id: slots 0, 2 and 1, the moved copy, a bad pointer, then slot 2 again. Two ids thus
    // share one header, and slot 3 has no id.
    game.SpritePointers({SyntheticGame::PointerTo(game.HeaderOffset(0)),
                         SyntheticGame::PointerTo(game.HeaderOffset(2)),
                         SyntheticGame::PointerTo(game.HeaderOffset(1)),
                         SyntheticGame::PointerTo(game.MovedHeaderOffset()), kBadSpritePointer,
                         SyntheticGame::PointerTo(game.HeaderOffset(2))});
    return game;
}

SyntheticGame ScannableGame(int sprites, const std::string& gameCode) {
    SyntheticGame game(gameCode);
    game.AddPalette(0).AddPalette(1).AddPalette(2);
    std::vector<std::uint32_t> pointers;
    for (int i = 0; i < sprites; ++i) {
        game.AddSprite({16, 16, static_cast<std::uint8_t>(i % 3), 0, 1});
        pointers.push_back(SyntheticGame::PointerTo(game.HeaderOffset(i)));
    }
    // With no sprites the pointer list is empty, and Profile leaves out the two pointer table
    // lines.
    game.SpritePointers(std::move(pointers)).GameLikeHeaders().CodeReferences();
    return game;
}

// Copies the first gameIds pointers to kMovedPointers and puts the added 16 by 16 sprites behind
// them, so the first new sprite has id gameIds. The old table keeps its bytes; the reference at
// kSpritePointersRef is what switches to the new one.
RomImage GameHack::MovePointerTable(const SyntheticGame& game, int gameIds, int added,
                                    std::uint8_t newPaletteNumber) {
    RomImage rom = game.Build();
    // The built ROM must not be larger than kEnd, since the count is unsigned. Padding comes
    // before the iterator below is taken, because growing can move the storage.
    rom.Fill(static_cast<std::size_t>(rom.Data().size()),
             static_cast<std::size_t>(kEnd) - rom.Data().size(), 0xFF);
    const auto from = rom.Data().begin() + SyntheticGame::kSpritePointers;
    const std::vector<std::uint8_t> own(from, from + 4 * gameIds);
    rom.Bytes(kMovedPointers, own);
    for (int k = 0; k < added; ++k) {
        const auto id = static_cast<std::size_t>(kMovedPointers + 4 * (gameIds + k));
        const auto h = static_cast<std::size_t>(NewHeaderOffset(k));
        const auto e = static_cast<std::size_t>(kNewFrames + 8 * k);
        rom.U32(id, SyntheticGame::PointerTo(NewHeaderOffset(k)))
            .Fill(h, 36, 0)
            .U16(h, 0xFFFF)
            .U8(h + 2, newPaletteNumber)
            .U16(h + 8, 16)
            .U16(h + 10, 16)
            .U32(h + 28, SyntheticGame::PointerTo(static_cast<std::int64_t>(e)))
            .U32(e, SyntheticGame::PointerTo(NewTilesOffset(k)))
            .U16(e + 4, 128)
            .U16(e + 6, 0);
        for (std::int64_t i = 0; i < 128; ++i) {
            rom.U8(static_cast<std::size_t>(NewTilesOffset(k) + i), NewTileByte(k, i));
        }
    }
    rom.U32(SyntheticGame::kSpritePointersRef, SyntheticGame::PointerTo(kMovedPointers));
    return rom;
}

void GameHack::MovePaletteTable(RomImage& rom, int palettes, std::uint8_t tag) {
    const auto from = rom.Data().begin() + SyntheticGame::kPaletteTable;
    const std::vector<std::uint8_t> own(from, from + 8 * palettes);
    // The new palette goes where the copied entries end, and a fresh zero entry is written after
    // it to close the longer table.
    const auto added = static_cast<std::size_t>(kMovedPalettes + 8 * palettes);
    rom.Bytes(kMovedPalettes, own)
        .U32(added, SyntheticGame::PointerTo(kNewColours))
        .U16(added + 4, tag)
        .U16(added + 6, 0)
        .Fill(added + 8, 8, 0);
    for (int c = 0; c < 16; ++c) {
        rom.U16(static_cast<std::size_t>(kNewColours + 2 * c), NewColour(c));
    }
    // Redirects this one reference; kPaletteTableSecondRef is left as it was.
    rom.U32(SyntheticGame::kPaletteTableRef, SyntheticGame::PointerTo(kMovedPalettes));
}

std::string WorkedExampleProfile() {
    // &H marks hexadecimal, where Profile writes decimal. The two offsets must match those used in
    // WorkedExampleRom.
    return "[BPRE]\nName=Worked Example\nSpriteBank=&H3A0000\nSpritePaletteHeaders=&H3A4000\n"
           "SpriteCount=10\n";
}

}  // namespace kestrel::test
