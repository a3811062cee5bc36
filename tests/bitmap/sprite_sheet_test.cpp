// Sprite sheets: all frames side by side in one PNG (or a 4-bit bitmap), out and back in.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "bitmap/bitmap_export.h"
#include "bitmap/image_format.h"
#include "bitmap/sprite_sheet.h"
#include "reordered_palette.h"
#include "rom/string_table.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RomImage;
using test::TempDir;
using test::WriteBytes;

// Round-trips sprite frames between a ROM file and one sheet image, with both kept in a temporary
// directory. The tests write a generated ROM to disk, make a sheet by exporting it or by joining
// tiles themselves, then import it and compare bytes. The generated image also stays in memory as
// the reference, so the ROM has to be on disk before ExportSheet or ImportSheet is called with its
// path. Refused imports are checked against a copy of the file's bytes read just before the call.
constexpr std::int32_t kPalette = 0x40;
constexpr std::int64_t kFirstTiles = 0x100;

// Three 16 x 32 frames of random tiles, not next to each other in the ROM, and 16 colours.
struct SheetRom {
    // In sheet order: entry k describes the k-th frame from the left. Tests copy and alter this
    // list to offer the same ROM under another layout.
    std::vector<FramePlace> frames;
    RomImage rom{0x1000, 0xEE};

    // The seed is fixed and the standard defines this generator's output, so the same ROM is built
    // on each run and a failure repeats.
    SheetRom() {
        std::mt19937 random(5);
        for (std::size_t c = 0; c < 16; ++c) {
            // All 16 bits are random, so the top bit may be set although a colour uses only 15;
            // the round-trip test masks it for that reason.
            rom.U16(kPalette + 2 * c, static_cast<std::uint16_t>(random()));
        }
        for (int k = 0; k < 3; ++k) {
            // Frames start at 0x100, 0x400 and 0x700. Each takes 16 * 32 / 2 = 256 bytes, which
            // leaves 512 bytes of filler before the next one.
            const auto at = static_cast<std::int32_t>(kFirstTiles + 0x300 * k);
            frames.push_back(FramePlace{at, 16, 32, kPalette});
            for (int n = 0; n < 256; ++n) {
                rom.U8(static_cast<std::size_t>(at + n), static_cast<std::uint8_t>(random()));
            }
        }
    }
    // Takes the bytes as an argument so that one frame can be cut from the image in memory or from
    // a file read back. The vector must reach 256 bytes past the frame's offset.
    std::vector<std::uint8_t> Tiles(const std::vector<std::uint8_t>& bytes, int k) const {
        const auto at = bytes.begin() + frames[static_cast<std::size_t>(k)].graphicsOffset;
        return {at, at + 256};
    }
};

TEST(SpriteSheet, ExportThenImportGivesBackEveryFrameAndTheColours) {
    TempDir dir;
    SheetRom source;
    source.rom.WriteTo(dir / "rom.gba");
    ASSERT_EQ(ExportSheet(dir / "s.png", dir / "rom.gba", source.frames), std::nullopt);
    // The sheet is 3 frames wide; frame k's top-left pixel sits at x = 16 k.
    const auto sheet = ReadBytes(dir / "s.png");
    // A PNG begins with an 8-byte signature, then the length and type of its header chunk, so the
    // width is the big-endian number at byte 16 and the height the one at byte 20.
    EXPECT_EQ(sheet[16] << 24 | sheet[17] << 16 | sheet[18] << 8 | sheet[19], 48);
    EXPECT_EQ(sheet[20] << 24 | sheet[21] << 16 | sheet[22] << 8 | sheet[23], 32);

    // With the ROM cleared, tiles and colours that match afterwards can only have come from the
    // sheet.
    RomImage blank(0x1000, 0x00);
    blank.WriteTo(dir / "rom.gba");
    const SheetImportOutcome in = ImportSheet(dir / "s.png", dir / "rom.gba", source.frames,
                                              ImportParts{true, true}, StringTable::English());
    ASSERT_EQ(in.message, std::nullopt) << in.message->text;
    EXPECT_EQ(in.framesInSheet, 3);
    EXPECT_EQ(in.framesChanged, 3);
    auto expected = source.rom.Data();
    const auto got = ReadBytes(dir / "rom.gba");
    // Compared frame by frame because the gaps now hold 0x00, where the source image holds 0xEE.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(source.Tiles(got, k), source.Tiles(expected, k)) << k;
    }
    for (std::size_t c = 0; c < 16; ++c) {
        EXPECT_EQ(got[kPalette + 2 * c], expected[kPalette + 2 * c]);
        // The high byte loses its top bit on the way through the sheet: a colour stored as 0xFFFF
        // comes back as 0x7FFF.
        EXPECT_EQ(got[kPalette + 2 * c + 1], expected[kPalette + 2 * c + 1] & 0x7F);
    }
}

TEST(SpriteSheet, WritesOnlyTheFramesTheSheetHoldsAndChanges) {
    TempDir dir;
    SheetRom source;
    source.rom.WriteTo(dir / "rom.gba");
    // A two-frame sheet as a 4-bit bitmap: frames 0 and 1 of the ROM, frame 1 altered.
    std::vector<std::vector<std::uint8_t>> tiles = {source.Tiles(source.rom.Data(), 0),
                                                    source.Tiles(source.rom.Data(), 1)};
    // Flips both pixels of one byte, index p becoming 15 - p, so frame 1 differs from the ROM in a
    // single byte.
    tiles[1][7] ^= 0xFF;
    std::vector<std::uint8_t> colours(source.rom.Data().begin() + kPalette,
                                      source.rom.Data().begin() + kPalette + 32);
    WriteBytes(dir / "s.bmp", ComposeBitmap(colours, JoinSheetTiles(tiles, 16, 32), 32, 32));
    const auto before = ReadBytes(dir / "rom.gba");
    const SheetImportOutcome in = ImportSheet(dir / "s.bmp", dir / "rom.gba", source.frames,
                                              ImportParts{true, false}, StringTable::English());
    ASSERT_EQ(in.message, std::nullopt) << in.message->text;
    EXPECT_EQ(in.framesInSheet, 2);
    EXPECT_EQ(in.framesChanged, 1);
    auto expected = before;
    // The whole file is compared, so this one byte is the only change allowed: frame 2, which the
    // sheet lacks, the palette and the gaps must keep their values.
    expected[static_cast<std::size_t>(source.frames[1].graphicsOffset + 7)] ^= 0xFF;
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), expected);
}

TEST(SpriteSheet, ASheetOfTheWrongSizeIsRefusedAndTheRomStaysAsItWas) {
    TempDir dir;
    SheetRom source;
    source.rom.WriteTo(dir / "rom.gba");
    ASSERT_EQ(ExportSheet(dir / "s.png", dir / "rom.gba", source.frames), std::nullopt);
    const auto before = ReadBytes(dir / "rom.gba");
    // The three-frame sheet offered to a sprite of two frames, and to one of 32 x 32 frames.
    const std::vector<FramePlace> two(source.frames.begin(), source.frames.begin() + 2);
    std::vector<FramePlace> wide = source.frames;
    for (FramePlace& p : wide) {
        p.width = 32;
    }
    // The first case has a valid step but too many frames, 48 / 16 = 3 against 2. The second has
    // room, 3 * 32 = 96, but 48 is no multiple of 32.
    for (const auto& [frames, reason] :
         {std::pair{two, std::string("The PNG is 48 x 32 pixels; a sheet of this sprite holds 1 "
                                     "to 2 frames of 16 x 32 side by side, so it is 32 pixels "
                                     "high and a multiple of 16 pixels wide, at most 32.")},
          std::pair{wide, std::string("The PNG is 48 x 32 pixels; a sheet of this sprite holds 1 "
                                      "to 3 frames of 32 x 32 side by side, so it is 32 pixels "
                                      "high and a multiple of 32 pixels wide, at most 96.")}}) {
        const SheetImportOutcome in = ImportSheet(dir / "s.png", dir / "rom.gba", frames,
                                                  ImportParts{true, true}, StringTable::English());
        ASSERT_TRUE(in.message.has_value());
        EXPECT_EQ(in.message->text, "Error during bitmap loading.\r\n" + reason);
        EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
    }
}

TEST(SpriteSheet, AFrameThatCannotBeReadFailsTheWholeExport) {
    TempDir dir;
    SheetRom source;
    source.rom.WriteTo(dir / "rom.gba");
    // 0xFF0 + 256 = 0x10F0, which is 240 bytes beyond the 0x1000 of the ROM. Frames 0 and 1 can
    // still be read.
    source.frames[2].graphicsOffset = 0xFF0;  // its tiles would pass the end of the ROM
    const auto message = ExportSheet(dir / "s.png", dir / "rom.gba", source.frames);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->text.starts_with(
        "Error 62 (Input past end of file) in procedure ExportSheet of BMPSupport"))
        << message->text;
    // Two readable frames must not leave a partial sheet behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png"));
}

TEST(SpriteSheet, FramesThatShareOnePlaceInTheRomMustBeDrawnAlike) {
    TempDir dir;
    SheetRom source;
    std::vector<FramePlace> shared = source.frames;
    shared[2].graphicsOffset = shared[0].graphicsOffset;  // frames 0 and 2 share their tiles
    source.rom.WriteTo(dir / "rom.gba");
    ASSERT_EQ(ExportSheet(dir / "alike.png", dir / "rom.gba", shared), std::nullopt);
    // Here frames 0 and 2 come from separate places with different random tiles, while in the
    // sheet above both were read from the same bytes.
    ASSERT_EQ(ExportSheet(dir / "apart.png", dir / "rom.gba", source.frames), std::nullopt);
    const auto before = ReadBytes(dir / "rom.gba");

    const SheetImportOutcome refused = ImportSheet(dir / "apart.png", dir / "rom.gba", shared,
                                                   ImportParts{}, StringTable::English());
    ASSERT_TRUE(refused.message.has_value());
    EXPECT_EQ(refused.message->text,
              "Error during bitmap loading.\r\nFrames 0 and 2 of the sheet differ, but they "
              "share one place in the ROM.");
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);

    const SheetImportOutcome alike = ImportSheet(dir / "alike.png", dir / "rom.gba", shared,
                                                 ImportParts{}, StringTable::English());
    ASSERT_EQ(alike.message, std::nullopt) << alike.message->text;
    EXPECT_EQ(alike.framesChanged, 0);
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
}

TEST(SpriteSheet, ASheetWhosePaletteIsInAnotherOrderImportsByColour) {
    TempDir dir;
    SheetRom source;
    source.rom.WriteTo(dir / "rom.gba");
    const auto original = ReadBytes(dir / "rom.gba");
    std::array<int, 16> order{};
    for (int i = 0; i < 16; ++i) {
        // Index 1 goes to 15, 3 to 13, and 8 stays where it is; applying the order twice gives
        // back the first index.
        order[static_cast<std::size_t>(i)] = i == 0 ? 0 : 16 - i;  // index 0 stays transparent
    }
    std::vector<std::vector<std::uint8_t>> frames;
    for (int k = 0; k < 3; ++k) {
        // A tile byte 0x31 holds pixels 1 and 3, which become 15 and 13, so it is stored as 0xDF.
        frames.push_back(test::Renumbered(source.Tiles(original, k), order));
    }
    const std::vector<std::uint8_t> colours(original.begin() + kPalette,
                                            original.begin() + kPalette + 32);
    // Colours and pixels are moved by the same order, so the picture looks the same although its
    // indices differ from the ROM's.
    WriteBytes(dir / "s.png", PngFormat().Compose(test::Reordered(colours, order),
                                                  JoinSheetTiles(frames, 16, 32), 48, 32));
    RomImage blank = source.rom;
    for (const FramePlace& place : source.frames) {
        // Only the tiles are cleared. The palette has to stay, because the import finds each
        // pixel's index by its colour there.
        blank.Fill(static_cast<std::size_t>(place.graphicsOffset), 256, 0x00);
    }
    blank.WriteTo(dir / "rom.gba");
    const SheetImportOutcome byColour = ImportSheet(dir / "s.png", dir / "rom.gba", source.frames,
                                                    ImportParts{}, StringTable::English());
    ASSERT_EQ(byColour.message, std::nullopt) << byColour.message->text;
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), original);

    // The first import filled the tiles in, so they are cleared again before the second.
    blank.WriteTo(dir / "rom.gba");
    // The third flag keeps the sheet's own indices, so the tiles arrive renumbered instead of
    // matched to the ROM's palette.
    const SheetImportOutcome byIndex =
        ImportSheet(dir / "s.png", dir / "rom.gba", source.frames, ImportParts{true, false, true},
                    StringTable::English());
    ASSERT_EQ(byIndex.message, std::nullopt) << byIndex.message->text;
    EXPECT_EQ(source.Tiles(ReadBytes(dir / "rom.gba"), 1), frames[1]);
}

}  // namespace
}  // namespace kestrel
