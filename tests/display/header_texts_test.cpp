/*
 * Checks the strings that HeaderTexts makes from a LoadedSprite. The first test writes a game and
 * its profile to disk and goes through OpenRom and LoadSpriteStructure, so it also depends on the
 * right records being read. The second fills the records in memory through Shown and so reaches
 * states such as a header without its frame entry. Both compare whole strings, which makes number
 * base, zero padding and separators part of what is tested.
 */
#include "display/header_texts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using Label = std::string SpriteHeaderTexts::*;

// Numbers of two kinds stand side by side: sprite number, palette number, width and height are
// decimal, the other filled labels hexadecimal without a prefix. The values agree with each other:
// 16 x 32 pixels at two per byte are 256 bytes, shown as 0100.
TEST(HeaderTexts, WorkedExampleShowsEveryLabel) {
    test::TempDir dir;
    test::WorkedExampleRom().WriteTo(dir / "game.gba");
    test::WriteText(dir / "Sprites.ini", test::WorkedExampleProfile());
    RomSession session;
    ASSERT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    // The result converts to true when the load failed, so this stops the test before labels are
    // made from a sprite that was not read.
    ASSERT_FALSE(LoadSpriteStructure(session, 5, 2));
    const SpriteHeaderTexts t = HeaderTexts(session.sprite);
    EXPECT_EQ(t.lblSpriteNumber, "5");
    // Empty means that the game IDs were not read. Had they been read and none matched, the label
    // would be "-", as the table in the next test shows.
    EXPECT_EQ(t.lblGameId, "");
    EXPECT_EQ(t.lblStarterBytes, "1234");
    EXPECT_EQ(t.txtPaletteNumber, "3");
    EXPECT_EQ(t.lblUnknownData, "11 02 00");
    EXPECT_EQ(t.lblSpriteDataSize, "0100");
    EXPECT_EQ(t.lblSpriteWidth, "16");
    EXPECT_EQ(t.lblSpriteHeight, "32");
    EXPECT_EQ(t.lblUnknownData2, "22 10 0000");
    EXPECT_EQ(t.lblUnknownPointer1, "083A1000");
    EXPECT_EQ(t.lblUnknownPointer2, "083A2000");
    EXPECT_EQ(t.lblUnknownPointer3, "083A3000");
    EXPECT_EQ(t.lblSpritePointer, "083A5000");
    EXPECT_EQ(t.lblUnknownPointer4, "00000000");
    EXPECT_EQ(t.lblSpritePointerHdr2, "083B1200");
    EXPECT_EQ(t.lblSpriteDataSizeHdr2, "0100");
    EXPECT_EQ(t.lblUnknownHdr2, "0000");
}

// Sets just the fields that the cases vary and leaves the rest of the sprite at its defaults. The
// slot defaults to 0, so a case about a missing slot has to pass nullopt itself.
LoadedSprite Shown(std::optional<SpriteHeader> header, std::optional<FrameEntry> entry,
                   std::optional<std::uint8_t> slot = 0, bool gameIdsRead = false,
                   std::vector<int> gameIds = {}) {
    LoadedSprite sprite;
    sprite.Header = header;
    sprite.Entry = entry;
    sprite.HeaderSlot = slot;
    sprite.GameIdsRead = gameIdsRead;
    sprite.GameIds = std::move(gameIds);
    return sprite;
}

// Each case lists only the labels it is about, and the others go unchecked. The values of widest
// bring out lost padding or a wrong sign: 0x1 must become 00000001, and 0xABCD must stay four
// digits.
TEST(HeaderTexts, EachLabelFollowsItsRecord) {
    SpriteHeader widest;
    widest.StarterBytes = 0xFFFF;
    widest.PaletteNumber = 255;
    widest.UnknownData = {0xFF, 0x0A, 0x00};
    widest.SpriteDataSize = 0xABCD;
    // As a signed 16-bit number 0x8000 is -32768, the lowest there is. Width and height are shown
    // signed, while the hexadecimal labels show the bare bits.
    widest.Width = static_cast<std::int16_t>(0x8000);
    widest.Height = -1;
    widest.UnknownData2A = 0x0F;
    widest.UnknownData2B = 0xF0;
    widest.UnknownData2C = 0x00A0;
    widest.UnknownPointer1 = 0xFFFFFFFF;
    widest.UnknownPointer2 = 0x1;
    widest.UnknownPointer3 = 0x80000000;
    widest.SpritePointer = 0x0800000A;
    widest.UnknownPointer4 = 0xDEADBEEF;
    const FrameEntry entry{0x09ABCDEF, 0x000F, 0xF000};
    const struct {
        const char* why;
        LoadedSprite sprite;
        std::vector<std::pair<Label, const char*>> labels;
    } cases[] = {
        {"nothing read yet",
         Shown(std::nullopt, std::nullopt, std::nullopt),
         {{&SpriteHeaderTexts::lblSpriteNumber, ""},
          {&SpriteHeaderTexts::lblGameId, ""},
          {&SpriteHeaderTexts::txtPaletteNumber, ""},
          {&SpriteHeaderTexts::lblSpritePointer, ""},
          {&SpriteHeaderTexts::lblSpritePointerHdr2, ""}}},
        {"every field at its widest, the size signed",
         Shown(widest, entry, 12),
         {{&SpriteHeaderTexts::lblSpriteNumber, "12"},
          {&SpriteHeaderTexts::lblStarterBytes, "FFFF"},
          {&SpriteHeaderTexts::txtPaletteNumber, "255"},
          {&SpriteHeaderTexts::lblUnknownData, "FF 0A 00"},
          {&SpriteHeaderTexts::lblSpriteDataSize, "ABCD"},
          {&SpriteHeaderTexts::lblSpriteWidth, "-32768"},
          {&SpriteHeaderTexts::lblSpriteHeight, "-1"},
          {&SpriteHeaderTexts::lblUnknownData2, "0F F0 00A0"},
          {&SpriteHeaderTexts::lblUnknownPointer1, "FFFFFFFF"},
          {&SpriteHeaderTexts::lblUnknownPointer2, "00000001"},
          {&SpriteHeaderTexts::lblUnknownPointer3, "80000000"},
          {&SpriteHeaderTexts::lblSpritePointer, "0800000A"},
          {&SpriteHeaderTexts::lblUnknownPointer4, "DEADBEEF"},
          {&SpriteHeaderTexts::lblSpritePointerHdr2, "09ABCDEF"},
          {&SpriteHeaderTexts::lblSpriteDataSizeHdr2, "000F"},
          {&SpriteHeaderTexts::lblUnknownHdr2, "F000"}}},
        // A load that failed at the frame entry shows the new header beside no entry yet.
        {"a header without its entry",
         Shown(widest, std::nullopt, 3),
         {{&SpriteHeaderTexts::lblSpriteNumber, "3"},
          {&SpriteHeaderTexts::lblStarterBytes, "FFFF"},
          {&SpriteHeaderTexts::lblSpritePointerHdr2, ""},
          {&SpriteHeaderTexts::lblSpriteDataSizeHdr2, ""},
          {&SpriteHeaderTexts::lblUnknownHdr2, ""}}},
        {"a header outside the block",
         Shown(SpriteHeader{}, entry, std::nullopt, true, {21}),
         {{&SpriteHeaderTexts::lblSpriteNumber, "-"}, {&SpriteHeaderTexts::lblGameId, "21"}}},
        {"no game ID names the header",
         Shown(SpriteHeader{}, entry, 3, true),
         {{&SpriteHeaderTexts::lblSpriteNumber, "3"}, {&SpriteHeaderTexts::lblGameId, "-"}}},
        {"several game IDs",
         Shown(SpriteHeader{}, entry, 2, true, {1, 5}),
         {{&SpriteHeaderTexts::lblGameId, "1, 5"}}},
        {"no pointer table to read",
         Shown(SpriteHeader{}, entry, 2, false),
         {{&SpriteHeaderTexts::lblGameId, ""}, {&SpriteHeaderTexts::txtPaletteNumber, "0"}}},
    };
    for (const auto& c : cases) {
        const SpriteHeaderTexts texts = HeaderTexts(c.sprite);
        for (const auto& [label, text] : c.labels) {
            // The label is a pointer to a member, so one loop can read whichever string the case
            // names.
            EXPECT_EQ(texts.*label, text) << c.why;
        }
    }
}

}  // namespace
}  // namespace kestrel
