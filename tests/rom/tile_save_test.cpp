/*
 * Tests writing edited sprites and palettes back into a ROM file. OpenGame builds a synthetic ROM
 * on disk and opens it, which leaves the first sprite decoded in the session. A test then edits
 * the pixels or colours there, calls SaveSprite or SavePalette, and compares the file's bytes
 * before and after, often the whole file, so that a stray write is caught as well. A save returns
 * nothing on success and a message on failure, and a refused save must leave the file as it was.
 */
#include <gtest/gtest.h>

#include "rom/rom_operations.h"
#include "rom/tile_codec.h"
#include "rom/tile_save.h"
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

TEST(TileCodec, DecodeAndPackAreExactInverses) {
    std::vector<std::uint8_t> bytes(256);
    // The 256 byte values cover each pair of low and high nibble.
    for (int i = 0; i < 256; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // 256 bytes decode to 512 pixels. The buffer holds one more, so decoding has to accept a
    // larger target, and packing takes the first 512.
    std::vector<std::uint8_t> pixels(513, 0);
    DecodeTiles(bytes, pixels);
    EXPECT_EQ(PackTiles(std::span(pixels).first(512)), bytes);
    // The first pixel goes into the low nibble: 3 | 12 << 4 is 0xC3.
    EXPECT_EQ(PackTiles(std::vector<std::uint8_t>{3, 12}), std::vector<std::uint8_t>{0xC3});
}

TEST(Sprite89, DeltaByPrefixAndLanguage) {
    // A delta of 0 means there is no twin. The last four cases get it from an unknown letter, a
    // lower-case letter and two other prefixes.
    const struct {
        const char* prefix;
        char letter;
        std::int32_t delta;
    } cases[] = {
        {"BPR", 'J', 364500}, {"BPR", 'E', 357720}, {"BPR", 'I', 349080}, {"BPR", 'S', 351512},
        {"BPR", 'F', 349284}, {"BPR", 'D', 355204}, {"BPG", 'J', 364132}, {"BPG", 'E', 357300},
        {"BPG", 'I', 348660}, {"BPG", 'S', 351092}, {"BPG", 'F', 348864}, {"BPG", 'D', 354784},
        {"BPR", 'X', 0},      {"BPG", 'e', 0},      {"AXV", 'E', 0},      {"BPE", 'E', 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sprite89TwinDelta(c.prefix, c.letter), c.delta) << c.prefix << c.letter;
    }
}

// Keeps the temporary directory, the game's layout and the open session together, so the files
// exist as long as a test uses the session.
struct OpenGame {
    TempDir dir;
    SyntheticGame game;
    RomSession session;

    OpenGame(SyntheticGame g, const std::function<void(RomImage&)>& adjust = {})
        : game(std::move(g)) {
        RomImage rom = game.Build();
        // An empty std::function tests false, and calling it would throw. Changes have to be made
        // here, before the image is written and opened.
        if (adjust) {
            adjust(rom);
        }
        rom.WriteTo(dir / "game.gba");
        WriteText(dir / "Sprites.ini", game.Profile());
        EXPECT_EQ(
            OpenRom(session, dir / "game.gba", dir / "Sprites.ini", StringTable::English()).kind,
            OpenOutcome::Kind::Opened);
    }
    std::filesystem::path Rom() const { return dir / "game.gba"; }
};

SyntheticGame TwoByFour() {
    SyntheticGame game;
    // 16 by 32 pixels are 2 by 4 tiles; at 32 bytes a tile the frame takes 256 bytes.
    game.AddPalette(0).AddSprite(SyntheticSprite{.width = 16, .height = 32});
    return game;
}

TEST(SaveSprite, UneditedSaveLeavesTheFileIdentical) {
    OpenGame g(TwoByFour());
    const auto before = ReadBytes(g.Rom());
    // The pixels pass through decoding and packing unchanged, so the save writes back the bytes it
    // read.
    EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    EXPECT_EQ(ReadBytes(g.Rom()), before);
}

TEST(SaveSprite, TwoByFourFrameWritesExactly256Bytes) {
    OpenGame g(TwoByFour());
    const auto before = ReadBytes(g.Rom());
    std::ranges::fill(g.session.sprite.Pixels, 0x5);
    EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    const auto after = ReadBytes(g.Rom());
    ASSERT_EQ(after.size(), before.size());
    // The expected start comes from the synthetic layout, not from the session, so a wrong offset
    // in the session would show up too.
    const auto start = static_cast<std::size_t>(g.game.GraphicsOffset(0, 0));
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool inFrame = i >= start && i < start + 256;
        EXPECT_EQ(after[i], inFrame ? 0x55 : before[i]) << "offset " << i;
    }
}

TEST(SaveSprite, ReadOnlyRomIsMadeWritableAndSaved) {
    OpenGame g(TwoByFour());
    std::filesystem::permissions(g.Rom(), std::filesystem::perms::owner_read);
    g.session.sprite.Pixels[0] = 0x9;
    // The save can succeed only if the write permission removed above is given back first.
    EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    // Pixel 0 is the low nibble of the frame's first byte; the mask leaves out its neighbour.
    EXPECT_EQ(ReadBytes(g.Rom())[static_cast<std::size_t>(g.game.GraphicsOffset(0, 0))] & 0x0F,
              0x9);
}

TEST(SaveSprite, RefusedSavesWriteNothing) {
    // The first two cases move the offset out of the file at either end. The third keeps a valid
    // offset, but 4 pixels are less than one 8-pixel tile, so there is nothing to write.
    const struct {
        const char* why;
        SyntheticSprite sprite;
        std::int64_t offsetShift;  // from the frame's offset; a huge shift leaves the file
        std::string message;
    } cases[] = {
        {"offset past the end", SyntheticSprite{}, 0x7000000,
         "Error 63 (Offset outside the file) in procedure SaveSprite of frmKestrel"},
        {"negative offset", SyntheticSprite{}, -0x100000,
         "Error 63 (Offset outside the file) in procedure SaveSprite of frmKestrel"},
        {"frame with no tiles", SyntheticSprite{.width = 4}, 0,
         "Error 382 (Frame has no tiles) in procedure SaveSprite of frmKestrel"},
    };
    for (const auto& c : cases) {
        SyntheticGame game;
        game.AddPalette(0).AddSprite(c.sprite);
        OpenGame g(game);
        const auto before = ReadBytes(g.Rom());
        const auto offset =
            static_cast<std::int32_t>(g.session.sprite.GraphicsOffset + c.offsetShift);
        const auto message = SaveSprite(g.session, offset);
        ASSERT_TRUE(message) << c.why;
        // The icon is compared along with the text.
        EXPECT_EQ(*message, (Message{Message::Icon::Critical, c.message})) << c.why;
        EXPECT_EQ(ReadBytes(g.Rom()), before) << c.why;
    }
}

TEST(SaveSprite, NothingDecodedIsAFailure) {
    // No ROM has been opened, so the missing frame must be reported before the offset is looked
    // at.
    RomSession session;
    const auto message = SaveSprite(session, 0);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "Error 381 (No frame decoded) in procedure SaveSprite of frmKestrel");
}

// Sprite 89 of a BPR/BPG game with its copy `delta` bytes further on.
struct TwinCase {
    std::string code;
    // When false, one byte of the copy differs from the frame.
    bool copyMatches;
    bool expectTwinWritten;
};

TEST(SaveSprite, Sprite89TwinIsRewrittenOnlyWhereTheCopyIs) {
    const TwinCase cases[] = {
        {"BPRE", true, true},
        {"BPRE", false, false},
        {"BPGD", true, true},
        {"AXVE", true, false},  // no twin outside BPR and BPG
    };
    for (const auto& c : cases) {
        SyntheticGame game(c.code);
        // 90 sprites make slot 89 the last one.
        game.AddPalette(0).AddSprites(90, SyntheticSprite{.width = 16, .height = 32});
        const std::int64_t frame = game.GraphicsOffset(89, 0);
        const std::int32_t delta = Sprite89TwinDelta(c.code.substr(0, 3), c.code[3]);
        // AXVE has no delta, so its copy is placed where BPRE would have one. A matching copy at
        // that distance must still be left alone, because the prefix rules it out.
        const std::int64_t twin = frame + (delta != 0 ? delta : 357720);
        OpenGame g(game, [&](RomImage& rom) {
            // The copy holds the tile bytes from before the edit, so a match has to be judged
            // against those and not against the new pixels.
            std::vector<std::uint8_t> copy(rom.Data().begin() + frame,
                                           rom.Data().begin() + frame + 256);
            if (!c.copyMatches) {
                copy[100] ^= 0xFF;
            }
            // The 16 bytes of 0xEE behind the twin reveal a write that runs past its 256 bytes.
            rom.Bytes(static_cast<std::size_t>(twin), copy)
                .Fill(static_cast<std::size_t>(twin + 256), 16, 0xEE);
        });
        // Opening does not select sprite 89, so it is loaded before its pixels are edited.
        ASSERT_FALSE(LoadSpriteStructure(g.session, 89, 0));
        const auto before = ReadBytes(g.Rom());
        std::ranges::fill(g.session.sprite.Pixels, 0x7);
        EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
        const auto after = ReadBytes(g.Rom());
        const std::vector<std::uint8_t> written(256, 0x77);
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + frame, after.begin() + frame + 256),
                  written)
            << c.code;
        const std::vector<std::uint8_t> twinAfter(after.begin() + twin, after.begin() + twin + 256);
        const std::vector<std::uint8_t> twinBefore(before.begin() + twin,
                                                   before.begin() + twin + 256);
        // A copy that does not match may be other data, so it must keep its bytes, the changed one
        // included.
        EXPECT_EQ(twinAfter, c.expectTwinWritten ? written : twinBefore) << c.code;
        EXPECT_EQ(after[static_cast<std::size_t>(twin + 256)], 0xEE) << c.code;
    }
}

TEST(SaveSprite, Sprite89WithUnknownLanguageWritesOnce) {
    // BPR games have a twin, but the letter X has no delta. The whole-file comparison below shows
    // that just the frame's 128 bytes change.
    SyntheticGame game("BPRX");
    game.AddPalette(0).AddSprites(90, SyntheticSprite{});
    OpenGame g(game);
    ASSERT_FALSE(LoadSpriteStructure(g.session, 89, 0));
    const auto before = ReadBytes(g.Rom());
    std::ranges::fill(g.session.sprite.Pixels, 0x1);
    EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    const auto after = ReadBytes(g.Rom());
    const auto start = static_cast<std::size_t>(game.GraphicsOffset(89, 0));
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i], i >= start && i < start + 128 ? 0x11 : before[i]);
    }
}

// A colour edited since the load goes out with the tiles: exactly the frame's 256 tile bytes
// and the 32 colour bytes change, the colour little-endian.
TEST(SaveSprite, EditedColourWritesThePaletteWithTheTiles) {
    OpenGame g(TwoByFour());
    const auto before = ReadBytes(g.Rom());
    std::ranges::fill(g.session.sprite.Pixels, 0x3);
    // Bit 15 is set, so the stored value is negative; both bytes must still reach the file
    // unchanged. Colour 5 starts at byte 5 * 2 = 10, with E0 first and 83 after it.
    g.session.sprite.Palette[5] = static_cast<std::int16_t>(0x83E0);
    g.session.sprite.PaletteEdited = true;
    EXPECT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    // A successful save clears the flag, since the file now holds the edited colours.
    EXPECT_FALSE(g.session.sprite.PaletteEdited);
    const auto after = ReadBytes(g.Rom());
    ASSERT_EQ(after.size(), before.size());
    const auto tiles = static_cast<std::size_t>(g.game.GraphicsOffset(0, 0));
    const auto colours = static_cast<std::size_t>(g.game.ColoursOffset(0));
    // Ties the layout's colour offset to the one the session writes to, so the loop below checks
    // the right bytes.
    ASSERT_EQ(static_cast<std::int64_t>(colours), g.session.sprite.PaletteOffset);
    for (std::size_t i = 0; i < after.size(); ++i) {
        std::uint8_t expected = before[i];
        if (i >= tiles && i < tiles + 256) {
            expected = 0x33;
        } else if (i == colours + 10) {
            expected = 0xE0;
        } else if (i == colours + 11) {
            expected = 0x83;
        }
        ASSERT_EQ(after[i], expected) << "offset " << i;
    }
}

// Either range outside the file refuses the save before the other is written.
TEST(SaveSprite, RefusedRangeLeavesTilesAndColoursUnwritten) {
    const struct {
        const char* why;
        std::int64_t tileShift;
        std::int32_t paletteOffset;  // 0: the loaded one
    } cases[] = {
        {"colours outside", 0, 0x7000000},
        {"colours across the end", 0, -1},
        {"tiles outside", 0x7000000, 0},
    };
    for (const auto& c : cases) {
        OpenGame g(TwoByFour());
        const auto before = ReadBytes(g.Rom());
        LoadedSprite& sprite = g.session.sprite;
        std::ranges::fill(sprite.Pixels, 0x3);
        sprite.Palette[0] = 0x1234;
        // The flag makes the colours part of the save, so both ranges have to be checked in each
        // case.
        sprite.PaletteEdited = true;
        if (c.paletteOffset == -1) {
            // The 32 colour bytes start inside the file, but just 16 of them fit. Checking the
            // start alone would let this through.
            sprite.PaletteOffset = static_cast<std::int32_t>(before.size() - 16);
        } else if (c.paletteOffset != 0) {
            sprite.PaletteOffset = c.paletteOffset;
        }
        const auto message =
            SaveSprite(g.session, static_cast<std::int32_t>(sprite.GraphicsOffset + c.tileShift));
        ASSERT_TRUE(message) << c.why;
        EXPECT_EQ(message->text,
                  "Error 63 (Offset outside the file) in procedure SaveSprite of frmKestrel")
            << c.why;
        EXPECT_EQ(ReadBytes(g.Rom()), before) << c.why;
    }
}

TEST(SavePalette, WritesOnlyTheColours) {
    OpenGame g(TwoByFour());
    const auto before = ReadBytes(g.Rom());
    // PaletteEdited stays unset here: SavePalette writes the colours without it. Colour 15 is the
    // last, at bytes 30 and 31, stored as FF 7F.
    g.session.sprite.Palette[15] = 0x7FFF;
    EXPECT_FALSE(SavePalette(g.session));
    auto expected = before;
    const auto colours = static_cast<std::size_t>(g.game.ColoursOffset(0));
    expected[colours + 30] = 0xFF;
    expected[colours + 31] = 0x7F;
    EXPECT_EQ(ReadBytes(g.Rom()), expected);

    // One byte short: 31 bytes are left for the 32 that are needed.
    g.session.sprite.PaletteOffset = static_cast<std::int32_t>(before.size() - 31);
    const auto message = SavePalette(g.session);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text,
              "Error 63 (Offset outside the file) in procedure SavePalette of frmKestrel");
    // The file must still hold the result of the first save, so it is compared with `expected` and
    // not with `before`.
    EXPECT_EQ(ReadBytes(g.Rom()), expected);
}

}  // namespace
}  // namespace kestrel
