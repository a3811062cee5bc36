/*
 * Tests how opening a ROM finds tables that a hack has moved. The profile gives each table's usual
 * offset and, under a Ref key, the place of a word that points to the table. Tests patch a
 * synthetic ROM, OpenHack writes it out and opens it with the profile, and the resulting state
 * shows whether the word was followed or the profile's offset kept. Some then load a sprite to see
 * that its graphics and colours come from the moved table.
 */
#include <gtest/gtest.h>

#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::GameHack;
using test::RomImage;
using test::ScannableGame;
using test::SyntheticGame;
using test::TempDir;
using test::WriteText;

// Opens `rom` with the profile of `game` (which carries both Ref keys).
RomSession OpenHack(const TempDir& dir, const RomImage& rom, const SyntheticGame& game) {
    // The files live in the caller's directory, so `dir` has to outlast any later use of them
    // through the session.
    rom.WriteTo(dir / "hack.gba");
    WriteText(dir / "Sprites.ini", game.Profile());
    RomSession session;
    const OpenOutcome outcome =
        OpenRom(session, dir / "hack.gba", dir / "Sprites.ini", StringTable::English());
    EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Opened);
    // A ROM that opens with a warning fails here too. The streamed text is evaluated on failure
    // alone, when there is a message to dereference.
    EXPECT_FALSE(outcome.message) << outcome.message->text;
    return session;
}

TEST(TableReferences, AMovedPointerTableIsUsedWithItsNewHeadersAbove16MiB) {
    TempDir dir;
    const SyntheticGame game = ScannableGame(20);
    RomSession session = OpenHack(dir, GameHack::MovePointerTable(game, 20, 3, 1), game);
    const OpenRomState& rom = session.rom;
    EXPECT_EQ(rom.SpritePointers, GameHack::kMovedPointers);
    // The 20 old entries and the 3 added ones.
    EXPECT_EQ(rom.SpritePointerCount, 23);
    EXPECT_EQ(rom.Origins.spritePointers.source, TableSource::FollowedReference);
    EXPECT_EQ(rom.Origins.spritePointers.profileOffset, SyntheticGame::kSpritePointers);
    // Slots still number the profile's header block.
    EXPECT_EQ(rom.bytSpriteMax, 19);
    EXPECT_EQ(rom.SpriteBankOffset, SyntheticGame::kSpriteBank);

    // From here on the number passed to LoadSpriteStructure is an index into the pointer table,
    // which reaches entries that have no slot in the header block.
    session.IndexByGameId = true;
    ASSERT_FALSE(LoadSpriteStructure(session, 21, 0));
    const LoadedSprite& s = session.sprite;
    // Index 21 is the second added entry, hence the 1 passed to the GameHack helpers. Its header
    // lies outside the profile's block of slots 0 to 19, so it has no slot number.
    EXPECT_EQ(s.HeaderSlot, std::nullopt);
    EXPECT_EQ(s.GameIds, std::vector<int>{21});
    EXPECT_EQ(s.GraphicsOffset, GameHack::NewTilesOffset(1));
    EXPECT_EQ(s.SpriteOff, GameHack::NewTilesOffset(1));
    ASSERT_EQ(s.PixelCount(), 256u);
    // 256 pixels come from 128 bytes, so 127 is the last one.
    for (const std::int64_t i : {0, 1, 17, 127}) {
        const std::uint8_t byte = GameHack::NewTileByte(1, i);
        const std::size_t tile = static_cast<std::size_t>(i / 32);
        // Pixels run tile by tile, 64 to a tile of 32 bytes, low nibble first. Byte 127 is in tile
        // 3 at 3 * 64 + 31 * 2 = 254 and fills pixels 254 and 255.
        const std::size_t at = tile * 64 + static_cast<std::size_t>(i % 32) * 2;
        EXPECT_EQ(s.Pixels[at], byte & 0x0F) << i;
        EXPECT_EQ(s.Pixels[at + 1], byte >> 4) << i;
    }
    ASSERT_FALSE(LoadSpriteStructure(session, 5, 0));
    // An old entry of the moved table still leads to a header in the block, so it keeps its slot.
    EXPECT_EQ(session.sprite.HeaderSlot, 5);
}

TEST(TableReferences, AMovedTablesRunEndsWhereASecondReferencedTableFollowsIt) {
    TempDir dir;
    const SyntheticGame game = ScannableGame(20);
    RomImage rom = GameHack::MovePointerTable(game, 20, 3);
    // The second table starts right after the 23rd entry, 92 bytes in, so the two form 30 header
    // pointers in a row. The word written at 0x300 is what tells them apart.
    constexpr std::int64_t kSecondTable = GameHack::kMovedPointers + 4 * 23;
    for (int i = 0; i < 7; ++i) {
        rom.U32(static_cast<std::size_t>(kSecondTable + 4 * i),
                SyntheticGame::PointerTo(game.HeaderOffset(i)));
    }
    rom.U32(0x300, SyntheticGame::PointerTo(kSecondTable));
    const RomSession session = OpenHack(dir, rom, game);
    EXPECT_EQ(session.rom.SpritePointers, GameHack::kMovedPointers);
    EXPECT_EQ(session.rom.SpritePointerCount, 23);
}

TEST(TableReferences, AMovedPaletteTableGivesAnAddedPaletteItsColours) {
    TempDir dir;
    SyntheticGame game = ScannableGame(20);
    RomImage rom = game.Build();
    GameHack::MovePaletteTable(rom, 3, 9);
    // Byte 2 of slot 4's header takes the added palette's tag 9, which the table at the old offset
    // does not serve.
    rom.U8(static_cast<std::size_t>(game.HeaderOffset(4) + 2), 9);
    RomSession session = OpenHack(dir, rom, game);
    EXPECT_EQ(session.rom.PaletteTableOffset, GameHack::kMovedPalettes);
    EXPECT_EQ(session.rom.Origins.palettes.source, TableSource::FollowedReference);

    ASSERT_FALSE(LoadSpriteStructure(session, 4, 0));
    EXPECT_EQ(session.sprite.PaletteOffset, GameHack::kNewColours);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(session.sprite.Palette[static_cast<std::size_t>(c)],
                  static_cast<std::int16_t>(GameHack::NewColour(c)))
            << c;
    }
}

TEST(TableReferences, AReferenceThatDoesNotHoldKeepsTheProfilesOffset) {
    const SyntheticGame game = ScannableGame(20);
    // The first four cases spoil one reference word and leave the other intact, so a failure of
    // one table must not affect the other. The last writes a zero at 0x300, away from both words,
    // and serves as the control.
    const struct {
        const char* name;
        std::int64_t wordAt;
        std::uint32_t word;
        bool pointersHeld;
        bool palettesHeld;
    } cases[] = {
        {"pointer table word not a pointer", SyntheticGame::kSpritePointersRef, 0xEEEEEEEE, false,
         true},
        {"pointer table word past the file", SyntheticGame::kSpritePointersRef, 0x09FFFFF0, false,
         true},
        {"pointer table word naming no run of headers", SyntheticGame::kSpritePointersRef,
         SyntheticGame::PointerTo(SyntheticGame::kSpriteBank), false, true},
        {"palette table word below the ROM", SyntheticGame::kPaletteTableRef, 0x02000000, true,
         false},
        {"both words as the profile says", 0x300, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RomImage rom = game.Build();
        rom.U32(static_cast<std::size_t>(c.wordAt), c.word);
        const RomSession session = OpenHack(dir, rom, game);
        const OpenRomState& state = session.rom;
        EXPECT_EQ(state.SpritePointers, SyntheticGame::kSpritePointers);
        EXPECT_EQ(state.SpritePointerCount, 20);
        EXPECT_EQ(state.PaletteTableOffset, SyntheticGame::kPaletteTable);
        // The source is Profile in the control case as well, because a word naming the profile's
        // own offset moves nothing. It takes referenceHeld to tell a confirmed offset from a
        // failed reference.
        EXPECT_EQ(state.Origins.spritePointers.source, TableSource::Profile);
        EXPECT_EQ(state.Origins.palettes.source, TableSource::Profile);
        EXPECT_EQ(state.Origins.spritePointers.referenceHeld, c.pointersHeld);
        EXPECT_EQ(state.Origins.palettes.referenceHeld, c.palettesHeld);
    }
}

TEST(TableReferences, RefKeysThatCannotBeReadMakeTheProfileIncomplete) {
    // What counts here is whether the key can be read and used, not where it points: &H7000000 is
    // a valid number, and whether it holds is decided when a ROM is opened.
    const struct {
        const char* name;
        std::string extra;
        bool complete;
    } cases[] = {
        {"an offset past the file reads, and does not hold", "SpritePointersRef=&H7000000\n", true},
        {"a Ref of 0", "SpritePaletteHeadersRef=0\n", false},
        {"a Ref that is no number", "SpritePointersRef=here\n", false},
        {"the pointer table's Ref without the table",
         "[ZZZE]\nName=Other\nSpriteBank=4096\nSpritePaletteHeaders=2048\nSpritePointersRef=512\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Text starting with '[' is a complete section of its own and is looked up as ZZZE. Other
        // text is appended to the BPRE section as one more key; the '+' binds tighter than the
        // '?:', so it joins that branch alone.
        const bool otherSection = c.extra.starts_with("[");
        WriteText(dir / "Sprites.ini", otherSection ? c.extra
                                                    : "[BPRE]\nName=Game\n"
                                                      "SpriteBank=4096\n"
                                                      "SpritePaletteHeaders=2048\n"
                                                      "SpritePointers=1024\n"
                                                      "SpritePointerCount=20\n" +
                                                          c.extra);
        const ProfileLookup lookup =
            ReadGameProfile(dir / "Sprites.ini", otherSection ? "ZZZE" : "BPRE");
        EXPECT_EQ(lookup.profile.has_value(), c.complete);
    }
}

}  // namespace
}  // namespace kestrel
