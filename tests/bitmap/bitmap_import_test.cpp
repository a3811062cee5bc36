/*
 * Exercises the bitmap-to-sprite import: round trips, single bytes and colours, bitmaps laid out
 * by other programs, refusals, header readers and mismatch texts. Most import tests compose a
 * bitmap in memory, change chosen bytes, write it beside a small synthetic ROM, run the import and
 * compare ROM bytes. A refused import must leave the ROM untouched, so its checks have to finish
 * before the first write. The header readers and the mismatch comparison look at the bitmap alone
 * and need no ROM. En() supplies the string table passed to the calls that produce messages.
 */
#include <gtest/gtest.h>

#include <random>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/import_check.h"
#include "rom/string_table.h"
#include "support/english_strings.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::En;
using test::ReadBytes;
using test::RomImage;
using test::TempDir;
using test::WriteBytes;

constexpr std::int32_t kPalette = 0x40;
constexpr std::int32_t kTiles = 0x100;

// Overwrites four existing bytes in little-endian order and does not grow the vector, so at + 3
// must lie inside it. The tests use it to patch header fields, such as the pixel offset at 10, the
// header size at 14 and the height at 22.
void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A ROM holding a w x h frame of random tile bytes and 16 random colours (bit 15 included).
RomImage RandomFrameRom(std::int64_t w, std::int64_t h, unsigned seed) {
    // A given seed yields the same ROM on each run, so a failure can be repeated. The generator's
    // raw output is cut down by casts, not passed through a distribution, whose results may differ
    // between standard libraries. Colours are drawn before tiles, so swapping the loops would
    // change the data.
    std::mt19937 random(seed);
    RomImage rom(static_cast<std::size_t>(kTiles + w * h / 2 + 64), 0xEE);
    for (std::size_t c = 0; c < 16; ++c) {
        rom.U16(kPalette + 2 * c, static_cast<std::uint16_t>(random()));
    }
    for (std::int64_t n = 0; n < w * h / 2; ++n) {
        rom.U8(static_cast<std::size_t>(kTiles + n), static_cast<std::uint8_t>(random()));
    }
    return rom;
}

// The bitmap the export writes for a frame whose tile bytes are all `fill`, colour c red c.
std::vector<std::uint8_t> Bitmap(std::int64_t w, std::int64_t h, std::uint8_t fill = 0x21) {
    std::vector<std::uint8_t> palette(32);
    for (std::size_t c = 0; c < 16; ++c) {
        // Colours are stored low byte first with red in the lowest five bits. Setting the low byte
        // to c and leaving the high byte 0 gives red c with no green or blue.
        palette[2 * c] = static_cast<std::uint8_t>(c);  // red c
    }
    // Tile bytes go in as the ROM stores them and come out with nibbles swapped, so a fill of 0x21
    // appears as 0x12 in the bitmap.
    return ComposeBitmap(
        palette, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h / 2), fill), w, h);
}

TEST(BitmapRoundTrip, ExportThenImportGivesBackEveryTileByteAndColour) {
    for (const auto& [w, h] : {std::pair<std::int16_t, std::int16_t>{16, 16},
                               {16, 32},
                               {32, 32},
                               {64, 64},
                               {128, 64},
                               {8, 8},
                               {256, 256}}) {  // more than 32767 pixels: no 16-bit ceiling
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TempDir dir;
        RomImage source = RandomFrameRom(w, h, static_cast<unsigned>(w * 1000 + h));
        source.WriteTo(dir / "source.gba");
        ASSERT_EQ(ExportBitmap(dir / "f.bmp", dir / "source.gba",
                               FramePlace{kTiles, w, h, kPalette}, ImageFileType::Bitmap),
                  std::nullopt);

        // The target starts as zeros, so a tile byte or colour the import misses shows up wherever
        // the random source is not zero.
        RomImage target(source.Data().size(), 0x00);
        target.WriteTo(dir / "target.gba");
        ASSERT_EQ(ImportBitmap(dir / "f.bmp", dir / "target.gba",
                               FramePlace{kTiles, w, h, kPalette}, ImportParts{true, true}, En()),
                  std::nullopt);
        auto expected = source.Data();
        for (std::size_t c = 0; c < 16; ++c) {
            // This is the high byte of colour c. A bitmap entry holds only blue, green and red, so
            // the top bit has nowhere to go and is cleared in the expectation.
            expected[kPalette + 2 * c + 1] &= 0x7F;  // bit 15 does not survive
        }
        const auto got = ReadBytes(dir / "target.gba");
        const auto range = [](const std::vector<std::uint8_t>& v, std::int64_t at, std::int64_t n) {
            return std::vector<std::uint8_t>(v.begin() + at, v.begin() + at + n);
        };
        EXPECT_EQ(range(got, kTiles, w * h / 2), range(expected, kTiles, w * h / 2));
        EXPECT_EQ(range(got, kPalette, 32), range(expected, kPalette, 32));
        // Nothing else was touched.
        EXPECT_EQ(range(got, 0, kPalette), std::vector<std::uint8_t>(kPalette, 0));
        // These are the 64 bytes RandomFrameRom places after the frame; they reveal a write that
        // runs past its end.
        EXPECT_EQ(range(got, kTiles + w * h / 2, 64), std::vector<std::uint8_t>(64, 0));
    }
}

TEST(BitmapImport, ReadsTheBitmapByteAtEachPositionIntoItsTileByte) {
    TempDir dir;
    auto bmp = Bitmap(16, 32, 0x00);
    // The five positions belong to tile bytes 0, 4, 32, 64 and 255 of a 16 x 32 frame; byte 0, for
    // example, is at 118 + 31 * 8 = 366. Each value has two different nibbles, so a missing swap
    // would be noticed.
    bmp[366] = 0x12;
    bmp[358] = 0x34;
    bmp[370] = 0x56;
    bmp[302] = 0x78;
    bmp[125] = 0x9A;
    WriteBytes(dir / "f.bmp", bmp);
    // The frame needs 256 bytes and the ROM ends right after them, so a range that fits exactly
    // must be accepted.
    RomImage(kTiles + 256, 0xEE).WriteTo(dir / "rom.gba");
    ASSERT_EQ(ImportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 32, kPalette},
                           ImportParts{true, false, true}, En()),
              std::nullopt);
    const auto rom = ReadBytes(dir / "rom.gba");
    EXPECT_EQ(rom[kTiles + 0], 0x21);
    EXPECT_EQ(rom[kTiles + 4], 0x43);
    EXPECT_EQ(rom[kTiles + 32], 0x65);
    EXPECT_EQ(rom[kTiles + 64], 0x87);
    EXPECT_EQ(rom[kTiles + 255], 0xA9);
    // This byte was filler 0xEE. Reading 0 shows that the unchanged part of the bitmap was
    // imported too.
    EXPECT_EQ(rom[kTiles + 1], 0x00);
}

TEST(BitmapImport, ColourEntriesBecomeStoredColours) {
    struct Case {
        std::uint8_t blue, green, red;
        std::uint8_t low, high;
    };
    // Each component is divided by 8 and rounded down. Blue 8, green 16, red 24 become 1, 2, 3,
    // and 3 | 2 << 5 | 1 << 10 = 0x0443 is stored as 0x43, 0x04. A component of 7 becomes 0.
    const std::vector<Case> cases{{255, 255, 255, 0xFF, 0x7F},
                                  {0, 0, 255, 0x1F, 0x00},
                                  {255, 0, 0, 0x00, 0x7C},
                                  {8, 16, 24, 0x43, 0x04},
                                  {7, 7, 7, 0x00, 0x00}};
    auto bmp = Bitmap(8, 8);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        bmp[54 + 4 * i] = cases[i].blue;
        bmp[55 + 4 * i] = cases[i].green;
        bmp[56 + 4 * i] = cases[i].red;
    }
    TempDir dir;
    WriteBytes(dir / "f.bmp", bmp);
    RomImage(kTiles + 32, 0xEE).WriteTo(dir / "rom.gba");
    // The bitmap is 8 x 8, the frame 16 x 16, and the ROM has 32 bytes from kTiles where the frame
    // would need 128. The palette import must succeed regardless of both. The ROM path comes first
    // in this call, while ImportBitmap takes the bitmap first.
    ASSERT_EQ(ImportBitmapPalette(dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                                  dir / "f.bmp", En()),
              std::nullopt);
    const auto rom = ReadBytes(dir / "rom.gba");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rom[kPalette + 2 * i], cases[i].low) << i;
        EXPECT_EQ(rom[kPalette + 2 * i + 1], cases[i].high) << i;
    }
}

// Another program's 4-bit bitmap: a larger information header, a short colour table, pixel rows
// right after it. Its parts are read where its header says, not at 54 and 118.
std::vector<std::uint8_t> ForeignBitmap(std::uint32_t biSize, std::uint32_t colours) {
    const auto exported = Bitmap(16, 16, 0x5A);
    const std::size_t table = 14 + biSize;
    // A colour count of 0 stands for the full 16 of a 4-bit bitmap. With a 124-byte header the
    // table starts at 138, takes 64 bytes and puts the pixel rows at 202.
    const std::size_t pixels = table + 4 * (colours == 0 ? 16 : colours);
    std::vector<std::uint8_t> f(pixels + 128, 0);
    // The standard headers are copied first and patched afterwards; the other order would
    // overwrite the new values. Header bytes beyond the first 54 stay 0.
    std::copy(exported.begin(), exported.begin() + 54, f.begin());
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    Put32(f, 10, static_cast<std::uint32_t>(pixels));
    Put32(f, 14, biSize);
    Put32(f, 46, colours);
    for (std::size_t i = 0; i < (colours == 0 ? 16 : colours); ++i) {
        // The import divides by 8, so 8 * i comes back as red i.
        f[table + 4 * i + 2] = static_cast<std::uint8_t>(8 * i);  // red i
    }
    // Bytes 118 to 245 are the 128 real pixel bytes. The zero area behind them is left out, so the
    // import must accept a file that ends with its last row.
    std::copy(exported.begin() + 118, exported.begin() + 246,
              f.begin() + static_cast<long>(pixels));
    return f;
}

TEST(BitmapImport, ReadsColourTableAndPixelRowsWhereTheHeaderSays) {
    TempDir dir;
    WriteBytes(dir / "f.bmp", ForeignBitmap(124, 0));
    RomImage(kTiles + 128, 0xEE).WriteTo(dir / "rom.gba");
    ASSERT_EQ(ImportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                           ImportParts{true, true}, En()),
              std::nullopt);
    const auto rom = ReadBytes(dir / "rom.gba");
    // The ROM ends with the frame, so this compares the complete tile range.
    EXPECT_EQ(std::vector<std::uint8_t>(rom.begin() + kTiles, rom.end()),
              std::vector<std::uint8_t>(128, 0x5A));
    for (std::size_t c = 0; c < 16; ++c) {
        EXPECT_EQ(rom[kPalette + 2 * c], c) << c;
    }
}

TEST(BitmapImport, AShortColourTableImportsTheImageButRefusesThePalette) {
    TempDir dir;
    // Twelve colours take 48 bytes from 54, which puts the pixel rows at 102. An image import
    // needs just those rows, so the short table does not matter to it.
    WriteBytes(dir / "f.bmp", ForeignBitmap(40, 12));
    RomImage(kTiles + 128, 0xEE).WriteTo(dir / "rom.gba");
    ASSERT_EQ(ImportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                           ImportParts{true, false, true}, En()),
              std::nullopt);
    const auto afterImage = ReadBytes(dir / "rom.gba");
    EXPECT_EQ(afterImage[kTiles], 0x5A);

    const std::string refusal =
        "Error during bitmap loading.\r\nThe bitmap's colour table holds 12 colours; a sprite's "
        "palette needs 16.";
    const auto palette = ImportBitmapPalette(dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                                             dir / "f.bmp", En());
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->text, refusal);
    EXPECT_EQ(palette->icon, Message::Icon::Critical);
    // Both parts together: refused as a whole, the image is not written either.
    RomImage(kTiles + 128, 0xEE).WriteTo(dir / "rom.gba");
    // The image alone would pass, as shown above. Leaving the ROM unchanged here therefore
    // requires checking both parts before either is written.
    const auto both =
        ImportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                     ImportParts{true, true}, En());
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->text, refusal);
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), RomImage(kTiles + 128, 0xEE).Data());
}

TEST(BitmapImport, DamagedBitmapsAreRefusedAndTheRomStaysByteIdentical) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        ImportParts parts;
        std::string reason;
    };
    auto compressed = Bitmap(16, 16);
    Put32(compressed, 30, 2);
    auto shortRows = Bitmap(16, 32);
    // The header still describes 16 x 32 pixels, which need 118 + 256 = 374 bytes.
    shortRows.resize(300);
    auto shortTable = Bitmap(16, 16);
    // A header size of 400 moves the colour table to 14 + 400 = 414, past the end of the 374-byte
    // file. The pixel offset still says 118, so this case asks for the palette.
    Put32(shortTable, 14, 400);
    auto bits24 = Bitmap(16, 16);
    bits24[28] = 24;
    auto topDown = Bitmap(16, 16);
    // A negative height, stored in two's complement, marks a bitmap whose top row comes first.
    Put32(topDown, 22, static_cast<std::uint32_t>(-16));
    auto wide = Bitmap(32, 16);
    auto notBm = Bitmap(16, 16);
    notBm[0] = 'X';
    auto rowsInHeader = Bitmap(16, 16);
    Put32(rowsInHeader, 10, 20);
    auto oldHeader = Bitmap(16, 16);
    Put32(oldHeader, 14, 12);
    // The first flag in `parts` asks for the image, the second for the palette. Compression is
    // tried with each alone, because it is refused even when just the colours are wanted. The
    // numbers in the texts come from the damaged headers and show which check answered.
    const std::vector<Case> cases{
        {"compressed",
         compressed,
         {true, false},
         "The bitmap is compressed (biCompression 2); only uncompressed bitmaps can be imported."},
        {"compressed palette",
         compressed,
         {false, true},
         "The bitmap is compressed (biCompression 2); only uncompressed bitmaps can be imported."},
        {"short pixel rows",
         shortRows,
         {true, false},
         "The bitmap file is 300 bytes long; its pixel rows need 256 bytes from offset 118."},
        {"colour table past the end",
         shortTable,
         {false, true},
         "The bitmap file is 374 bytes long; its 16 colours need 64 bytes from offset 414."},
        {"24-bit",
         bits24,
         {true, true},
         "The bitmap has 24 bits per pixel; only 16-colour (4-bit) bitmaps can be imported."},
        {"top-down",
         topDown,
         {true, false},
         "The bitmap is stored top row first (negative height); only bitmaps stored bottom row "
         "first can be imported."},
        {"other size", wide, {true, false}, "The bitmap is 32 x 16 pixels, the frame 16 x 16."},
        {"not a bitmap",
         notBm,
         {true, false},
         "The file is not a bitmap: it does not start with \"BM\"."},
        {"core header",
         oldHeader,
         {false, true},
         "The bitmap's information header is 12 bytes long; this program reads headers of 40 "
         "bytes or more."},
        {"truncated header",
         std::vector<std::uint8_t>{'B', 'M', 0, 0},
         {true, false},
         "The file is 4 bytes long, too short for a bitmap's 54 bytes of headers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "f.bmp", c.file);
        RomImage rom = RandomFrameRom(16, 16, 7);
        rom.WriteTo(dir / "rom.gba");
        // A length of 300 identifies the short-rows case, the one that needs a 16 x 32 frame; a
        // new case of that length would get this height too. The ROM has 192 bytes from kTiles and
        // this frame needs 256, so the expected text also proves that the bitmap is checked before
        // the target range.
        const std::int16_t height = c.file.size() == 300 ? 32 : 16;
        const auto message = ImportBitmap(dir / "f.bmp", dir / "rom.gba",
                                          FramePlace{kTiles, 16, height, kPalette}, c.parts, En());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text, "Error during bitmap loading.\r\n" + c.reason);
        EXPECT_EQ(ReadBytes(dir / "rom.gba"), rom.Data());
    }
}

TEST(BitmapImport, TargetsOutsideTheRomAreRefusedBeforeAnyByteIsWritten) {
    TempDir dir;
    WriteBytes(dir / "f.bmp", Bitmap(16, 16));
    RomImage rom(kTiles + 100, 0xEE);  // 28 bytes short of the frame
    rom.WriteTo(dir / "rom.gba");
    struct Case {
        std::int32_t tiles, palette;
        ImportParts parts;
    };
    // The ROM ends at 356. Tiles at 256 would reach 384; in the second case the palette fits, yet
    // nothing may be written. In the third the tiles fit at 0, but a palette at 346 would reach
    // 378. The last palette starts below 0.
    for (const Case c :
         {Case{kTiles, kPalette, {true, false, true}}, Case{kTiles, kPalette, {true, true}},
          Case{0, kTiles + 90, {true, true}}, Case{0, -2, {false, true}}}) {
        const auto message = ImportBitmap(dir / "f.bmp", dir / "rom.gba",
                                          FramePlace{c.tiles, 16, 16, c.palette}, c.parts, En());
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->text.starts_with(
            "Error 63 (Offset outside the file) in procedure ImportBitmap of BMPSupport\r\n"
            "The target range of "))
            << message->text;
        EXPECT_EQ(ReadBytes(dir / "rom.gba"), rom.Data());
    }
    // The single-part call reports its own name as the procedure, not ImportBitmap.
    const auto missing =
        ImportBitmapImage(dir / "f.bmp", dir / "none.gba", FramePlace{0, 16, 16, kPalette}, En());
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->text.starts_with(
        "Error 53 (File not found) in procedure ImportBitmapImage of BMPSupport"));
    // The bitmap is 16 pixels wide and would not match a width of 12 either. Getting error 380
    // shows that the frame size is judged before the two are compared.
    const auto odd =
        ImportBitmapImage(dir / "f.bmp", dir / "rom.gba", FramePlace{0, 12, 16, kPalette}, En());
    ASSERT_TRUE(odd.has_value());
    EXPECT_TRUE(odd->text.starts_with("Error 380 (Invalid sprite size)"));
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), rom.Data());
}

TEST(BitmapHeaderReaders, WidthHeightAndColourCount) {
    TempDir dir;
    auto f = Bitmap(16, 32);
    WriteBytes(dir / "a.bmp", f);
    EXPECT_EQ(ReadBitmapWidth(dir / "a.bmp"), 16);
    EXPECT_EQ(ReadBitmapHeight(dir / "a.bmp"), 32);
    struct Case {
        std::uint8_t bits;
        const char* comma;
        const char* dot;
    };
    // The count is 2 to the power of the bit count, grouped with the given separator. 32 bits give
    // a value that no longer fits a 32-bit integer, and 0 bits give 1.
    for (const Case c : {Case{4, "16", "16"}, Case{8, "256", "256"}, Case{1, "2", "2"},
                         Case{24, "16,777,216", "16.777.216"}, Case{0, "1", "1"},
                         Case{32, "4,294,967,296", "4.294.967.296"}}) {
        f[28] = c.bits;
        WriteBytes(dir / "a.bmp", f);
        EXPECT_EQ(ReadBitmapColorCount(dir / "a.bmp", ","), c.comma);
        EXPECT_EQ(ReadBitmapColorCount(dir / "a.bmp", "."), c.dot);
    }
    // Unreadable or short files: what was read so far, 0 and "1" when nothing was.
    EXPECT_EQ(ReadBitmapWidth(dir / "none.bmp"), 0);
    EXPECT_EQ(ReadBitmapHeight(dir / "none.bmp"), 0);
    EXPECT_EQ(ReadBitmapColorCount(dir / "none.bmp", ","), "1");
    // With 24 bytes the width at 18 to 21 is complete, but the height at 22 to 25 is cut after two
    // bytes and counts as unread. The bit count at 28 is gone, so the colour count falls back to
    // "1".
    f.resize(24);
    WriteBytes(dir / "a.bmp", f);
    EXPECT_EQ(ReadBitmapWidth(dir / "a.bmp"), 16);
    EXPECT_EQ(ReadBitmapHeight(dir / "a.bmp"), 0);
    EXPECT_EQ(ReadBitmapColorCount(dir / "a.bmp", ","), "1");
    // A bit count whose power no number holds.
    f = Bitmap(16, 32);
    // The bit count becomes 65535, and 2 to that power is far beyond the range of a double.
    f[28] = 0xFF;
    f[29] = 0xFF;
    WriteBytes(dir / "a.bmp", f);
    EXPECT_EQ(ReadBitmapColorCount(dir / "a.bmp", ","), "1");
}

TEST(ImportCheck, CheckImportMismatchFollowsTheDecisionTable) {
    // Text 2103 is for the height alone, 2102 for the width alone and 2100 for both. With a
    // palette mismatch as well, 2101 follows on a new line; 2104 appears when the palette is the
    // sole difference.
    const std::string h = En().Text(2103), w = En().Text(2102), hw = En().Text(2100),
                      also = En().Text(2101), pal = En().Text(2104);
    struct Row {
        bool palette, width, height;
        std::string text;
    };
    const std::vector<Row> rows{
        {false, false, true, h},
        {false, true, false, w},
        {false, true, true, hw},
        {true, false, false, pal},
        {true, false, true, h + "\r\n" + also},
        {true, true, false, w + "\r\n" + also},
        {true, true, true, hw + "\r\n" + also},
    };
    for (const Row& r : rows) {
        // Each row gets a new object because the text persists between calls, so a leftover from
        // the previous row could hide a missing update.
        ImportErrorText check;
        EXPECT_TRUE(check.CheckImportMismatch(r.palette, r.width, r.height, En()));
        EXPECT_EQ(check.strImportError(), r.text) << r.palette << r.width << r.height;
        // The first row leaves the text of the last mismatch as it was.
        EXPECT_FALSE(check.CheckImportMismatch(false, false, false, En()));
        // A check without mismatch returns false but does not clear the text. Callers must go by
        // the return value, not by whether the text is empty.
        EXPECT_EQ(check.strImportError(), r.text);
        EXPECT_EQ(check.MismatchMessage(En()).text, "Error during bitmap loading.\r\n" + r.text);
    }
    ImportErrorText fresh;
    EXPECT_FALSE(fresh.CheckImportMismatch(false, false, false, En()));
    EXPECT_EQ(fresh.strImportError(), "");
}

TEST(ImportCheck, CompareBitmapWithFrameSetsTheFlagsOfStepFour) {
    TempDir dir;
    auto bits24 = Bitmap(16, 32);
    bits24[28] = 24;
    auto topDown = Bitmap(16, 32);
    Put32(topDown, 22, static_cast<std::uint32_t>(-32));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::int16_t w, h;
        bool palette, width, height;
    };
    // The flags are independent: a 16 x 32 file against 32 x 32 sets just the width flag. A
    // top-down file holds -32, which differs from 32 and counts as a height mismatch. A bitmap
    // that cannot be read sets all three.
    const std::vector<Case> cases{
        {"match", Bitmap(16, 32), 16, 32, false, false, false},
        {"against 16x16", Bitmap(16, 32), 16, 16, false, false, true},
        {"against 32x32", Bitmap(16, 32), 32, 32, false, true, false},
        {"24-bit", bits24, 16, 32, true, false, false},
        {"24-bit, other size", bits24, 64, 64, true, true, true},
        {"top-down", topDown, 16, 32, false, false, true},
        {"unreadable", {}, 16, 32, true, true, true},
    };
    for (const Case& c : cases) {
        if (!c.file.empty()) {
            WriteBytes(dir / "f.bmp", c.file);
        }
        // An empty byte list marks the unreadable case. It is pointed at a name that is never
        // written, because f.bmp still holds the previous case's bitmap.
        const auto path = c.file.empty() ? dir / "missing.bmp" : dir / "f.bmp";
        const ImportMismatchFlags flags = CompareBitmapWithFrame(path, c.w, c.h);
        EXPECT_EQ(flags.palette, c.palette) << c.name;
        EXPECT_EQ(flags.width, c.width) << c.name;
        EXPECT_EQ(flags.height, c.height) << c.name;
    }
}

}  // namespace
}  // namespace kestrel
