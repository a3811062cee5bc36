/*
 * Builds synthetic ROM images with matching profiles in temporary directories, opens them and
 * checks what a load leaves in the session's sprite. Opening already loads frame 0 of sprite 0, so
 * several tests inspect the session without a load call of their own. A load goes from the header
 * to the frame entry, the tiles and the palette, and hands back a message when it fails, so a
 * false result means success. The failure tests also check which parts of the sprite survive and
 * that the ROM file keeps its bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rom/rom_operations.h"
#include "rom/sprite_records.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RomImage;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteText;

// Records a failed open without ending the test: the fatal ASSERT macros need a function returning
// void, and the caller wants the session back.
RomSession Open(const std::filesystem::path& rom, const std::filesystem::path& profile) {
    RomSession session;
    const OpenOutcome outcome = OpenRom(session, rom, profile, StringTable::English());
    EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Opened);
    return session;
}

TEST(LoadSpriteStructure, WorkedExampleGivesTheListedValues) {
    TempDir dir;
    test::WorkedExampleRom().WriteTo(dir / "game.gba");
    WriteText(dir / "Sprites.ini", test::WorkedExampleProfile());
    RomSession session = Open(dir / "game.gba", dir / "Sprites.ini");

    // Sprite 5, frame 2. DecodedIndex ends up as 5 below, so it follows the sprite number, not the
    // frame.
    EXPECT_FALSE(LoadSpriteStructure(session, 5, 2));
    const LoadedSprite& s = session.sprite;
    EXPECT_EQ(s.Header, test::WorkedExampleHeader());
    EXPECT_EQ(s.Entry, (FrameEntry{0x083B1200, 0x0100, 0}));
    EXPECT_EQ(s.HeaderIndex, 5);
    EXPECT_EQ(s.HeaderSlot, 5);
    EXPECT_FALSE(s.GameIdsRead);
    EXPECT_EQ(s.WidthB, 16);
    EXPECT_EQ(s.HeightB, 32);
    EXPECT_EQ(s.SpriteOff, 0x3B1200);
    EXPECT_EQ(s.GraphicsOffset, 0x3B1200);
    EXPECT_EQ(s.PaletteOffset, 0x3A6040);
    EXPECT_EQ(s.TileColumns, 2);
    EXPECT_EQ(s.TileRows, 4);
    EXPECT_EQ(s.PixelCount(), 512u);
    // The buffer has one element more than the 16 * 32 = 512 pixels, so its size cannot stand in
    // for PixelCount().
    EXPECT_EQ(s.Pixels.size(), 513u);
    EXPECT_EQ(s.DecodedIndex, 5);
    // Tile bytes 0..255 from 3B1200: byte k gives pixels 2k (low nibble) and 2k + 1.
    EXPECT_EQ(s.Pixels[2 * 0xC3], 0x3);
    EXPECT_EQ(s.Pixels[2 * 0xC3 + 1], 0xC);
    EXPECT_EQ(s.Pixels[511], 0xF);
    // 15 * 0x400 + 15 is 0x3C0F: in the console's 15-bit colours, blue 15 and red 15 with green 0.
    EXPECT_EQ(s.Palette[15], 0x0400 * 15 + 15);
}

TEST(LoadSpriteStructure, TwoByFourFrameReadsExactly256Bytes) {
    // The worked example's tiles run from 3B1200 to 3B12FF: a file ending right after them
    // loads, one byte shorter does not.
    for (const auto& [size, loads] : {std::pair{0x3B1300u, true}, std::pair{0x3B12FFu, false}}) {
        TempDir dir;
        RomImage rom = test::WorkedExampleRom();
        rom.Data().resize(size);
        rom.WriteTo(dir / "game.gba");
        WriteText(dir / "Sprites.ini", test::WorkedExampleProfile());
        RomSession session = Open(dir / "game.gba", dir / "Sprites.ini");
        EXPECT_EQ(!LoadSpriteStructure(session, 5, 2), loads) << size;
    }
}

TEST(LoadSpriteStructure, PaletteTableIsReadToItsTerminator) {
    // Palette numbers 0..n-1 in table order; the header asks for `wanted`.
    const struct {
        const char* game;
        int entries;
        std::uint8_t wanted;
        int chosen;
    } cases[] = {
        {"AXVE", 27, 26, 26}, {"BPEE", 35, 34, 34}, {"BPEE", 35, 27, 27},
        {"BPRE", 18, 17, 17}, {"BPRE", 18, 20, 0},  // past the terminator: entry 0
        {"AXVE", 27, 200, 0},
    };
    for (const auto& c : cases) {
        SyntheticGame game(c.game);
        for (int p = 0; p < c.entries; ++p) {
            game.AddPalette(static_cast<std::uint8_t>(p));
        }
        game.AddSprite(SyntheticSprite{.paletteNumber = c.wanted});
        RomImage rom = game.Build();
        // Entries after the terminator carry the wanted number and must never be reached.
        for (int p = c.entries + 1; p < c.entries + 5; ++p) {
            // Slot c.entries holds the terminator, so the traps start one later. With 18 entries
            // and number 20 wanted, slots 19 to 22 carry 20 and a pointer to offset 0x20: a reader
            // that ran on would pick that palette instead of falling back to entry 0.
            rom.U32(static_cast<std::size_t>(SyntheticGame::kPaletteTable + 8 * p),
                    0x08000000 + 0x20)
                .U8(static_cast<std::size_t>(SyntheticGame::kPaletteTable + 8 * p + 4), c.wanted);
        }
        TempDir dir;
        rom.WriteTo(dir / "game.gba");
        WriteText(dir / "Sprites.ini", game.Profile());
        RomSession session = Open(dir / "game.gba", dir / "Sprites.ini");
        EXPECT_EQ(session.sprite.PaletteOffset, game.ColoursOffset(c.chosen))
            << c.game << " wanted " << int{c.wanted};
        EXPECT_EQ(static_cast<std::uint16_t>(session.sprite.Palette[7]),
                  SyntheticGame::Colour(c.chosen, 7));
    }
}

// The second field is the number searched for: 3 stands in entries 1 and 2 and the lower index
// wins, while 9 is in none.
TEST(PaletteRecords, FirstMatchWinsAndNoMatchGivesEntryZero) {
    const std::vector<PaletteEntry> entries{{1, 0, {}}, {2, 3, {}}, {3, 3, {}}};
    EXPECT_EQ(ChoosePaletteEntry(entries, 3), 1u);
    EXPECT_EQ(ChoosePaletteEntry(entries, 9), 0u);
}

// Eight pixels make a tile, and an exact half goes to the even neighbour: 12 / 8 = 1.5 and 20 / 8
// = 2.5 both give 2. Truncating would turn 12 into 1, and rounding halves up would turn 20 into 3.
TEST(SpriteRecords, TileCountsRoundHalvesToEven) {
    const std::pair<std::int16_t, std::int32_t> cases[] = {
        {4, 0}, {5, 1}, {12, 2}, {20, 2}, {28, 4}, {16, 2}, {0, 0}, {-16, -2}, {32767, 4096}};
    for (const auto& [pixels, tiles] : cases) {
        EXPECT_EQ(TileCount(pixels), tiles) << pixels;
    }
}

// A pointer below 0x08000000 has to come out negative instead of wrapping to a huge offset.
// 0x80000000 is negative as a signed 32-bit value, while 0x09123456 keeps its bit 24 and lands
// above 16 MiB.
TEST(SpriteRecords, PointersAreSigned) {
    EXPECT_EQ(PointerToOffset(0x08123456), 0x123456);
    EXPECT_EQ(PointerToOffset(0x09123456), 0x1123456);
    EXPECT_LT(PointerToOffset(0x07FFFFFF), 0);
    EXPECT_LT(PointerToOffset(0x80000000), 0);
}

TEST(LoadSpriteStructure, DamagedInputsFailWithTheLoadMessage) {
    const std::string pastEnd =
        "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel";
    const std::string outside =
        "Error 63 (Offset outside the file) in procedure LoadSpriteStructure of frmKestrel";
    SyntheticGame game;
    game.AddPalette(0).AddSprite(SyntheticSprite{});
    const std::int64_t header = game.HeaderOffset(0);
    const std::int64_t entry = game.FrameEntryOffset(0, 0);
    // The two messages separate two kinds of bad address: 0x07000000 gives the negative offset
    // -0x1000000 and counts as outside, while data beyond the last byte counts as reading past the
    // end. An empty palette table leaves no entry 0 to fall back on and is reported as outside.
    const struct {
        const char* why;
        std::function<void(RomImage&)> damage;
        std::string message;
    } cases[] = {
        {"frame pointer below the ROM base",
         [&](RomImage& r) { r.U32(static_cast<std::size_t>(header + 28), 0x07000000); }, outside},
        {"frame pointer past the end",
         [&](RomImage& r) { r.U32(static_cast<std::size_t>(header + 28), 0x08FFFFF0); }, pastEnd},
        {"32767 x 32767 pixels",
         [&](RomImage& r) {
             // Bytes 8 and 10 of the header are width and height. 32767 pixels round to 4096 tiles
             // each way, which at 32 bytes a tile asks for 512 MiB.
             r.U16(static_cast<std::size_t>(header + 8), 32767)
                 .U16(static_cast<std::size_t>(header + 10), 32767);
         },
         pastEnd},
        {"tiles running past the end",
         [&](RomImage& r) {
             r.U32(static_cast<std::size_t>(entry),
                   0x08000000 + static_cast<std::uint32_t>(r.Data().size()) - 64);
         },
         pastEnd},
        {"palette pointer past the end",
         [&](RomImage& r) { r.U32(SyntheticGame::kPaletteTable, 0x08FFFFFF); }, pastEnd},
        {"empty palette table", [&](RomImage& r) { r.Fill(SyntheticGame::kPaletteTable, 8, 0); },
         outside},
        {"file ends inside the sprite table",
         [&](RomImage& r) { r.Data().resize(static_cast<std::size_t>(header + 20)); }, pastEnd},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Each case damages a freshly built image, so the damage does not add up from one case to
        // the next.
        RomImage rom = game.Build();
        c.damage(rom);
        rom.WriteTo(dir / "game.gba");
        WriteText(dir / "Sprites.ini", game.Profile());
        const auto before = ReadBytes(dir / "game.gba");
        RomSession session;
        const OpenOutcome outcome =
            OpenRom(session, dir / "game.gba", dir / "Sprites.ini", StringTable::English());
        ASSERT_TRUE(outcome.message) << c.why;
        EXPECT_EQ(*outcome.message, (Message{Message::Icon::Critical, c.message})) << c.why;
        EXPECT_TRUE(session.sprite.Pixels.empty()) << c.why;
        EXPECT_FALSE(session.sprite.DecodedIndex) << c.why;
        EXPECT_EQ(ReadBytes(dir / "game.gba"), before) << c.why;
    }
}

TEST(LoadSpriteStructure, FailureLeavesTheEarlierFrameWholeButShowsTheNewHeader) {
    SyntheticGame game;
    game.AddPalette(0).AddSprite(SyntheticSprite{}).AddSprite(SyntheticSprite{.width = 32});
    RomImage rom = game.Build();
    // Opening loads sprite 0 and so succeeds; sprite 1's bad frame table pointer first matters in
    // the explicit load below.
    rom.U32(static_cast<std::size_t>(game.HeaderOffset(1) + 28), 0x07000000);
    TempDir dir;
    rom.WriteTo(dir / "game.gba");
    WriteText(dir / "Sprites.ini", game.Profile());
    RomSession session = Open(dir / "game.gba", dir / "Sprites.ini");
    const LoadedSprite before = session.sprite;
    EXPECT_TRUE(LoadSpriteStructure(session, 1, 0));
    EXPECT_EQ(session.sprite.HeaderIndex, 1);
    EXPECT_EQ(session.sprite.HeaderSlot, 1);
    ASSERT_TRUE(session.sprite.Header);
    EXPECT_EQ(session.sprite.Header->Width, 32);
    // The frame entry was never reached: the one on show is still the earlier frame's.
    EXPECT_EQ(session.sprite.Entry, before.Entry);
    // What export and import would work with still describes the earlier frame as a whole.
    EXPECT_EQ(session.sprite.WidthB, before.WidthB);
    EXPECT_EQ(session.sprite.HeightB, before.HeightB);
    EXPECT_EQ(session.sprite.SpriteOff, before.SpriteOff);
    EXPECT_EQ(session.sprite.PaletteOffset, before.PaletteOffset);
    EXPECT_EQ(session.sprite.Pixels, before.Pixels);
    EXPECT_EQ(session.sprite.GraphicsOffset, before.GraphicsOffset);
    // Still 0 while HeaderIndex is 1: the two differ when the pixels do not belong to the header
    // on show.
    EXPECT_EQ(session.sprite.DecodedIndex, 0);
}

TEST(LoadSpriteStructure, SizeRoundingToNoTilesGivesAnEmptyFrame) {
    SyntheticGame game;
    game.AddPalette(0).AddSprite(SyntheticSprite{.width = 4, .height = 16});
    TempDir dir;
    const auto files = game.WriteTo(dir);
    RomSession session = Open(files.rom, files.profile);
    EXPECT_EQ(session.sprite.DecodedIndex, 0);
    EXPECT_TRUE(session.sprite.Pixels.empty());
    EXPECT_EQ(session.sprite.PixelCount(), 0u);
    EXPECT_EQ(session.sprite.TileColumns, 0);
    // 16 pixels would be two rows, but a frame without columns reports no rows either.
    EXPECT_EQ(session.sprite.TileRows, 0);
}

TEST(LoadSpriteStructure, WithoutAnOpenRomDoesNothing) {
    RomSession session;
    // No message here does not mean a frame was loaded; the unset Header shows that.
    EXPECT_FALSE(LoadSpriteStructure(session, 0, 0));
    EXPECT_FALSE(session.sprite.Header);
    EXPECT_FALSE(session.sprite.Entry);
}

}  // namespace
}  // namespace kestrel
