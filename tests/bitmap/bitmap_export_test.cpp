/*
 * Exercises the sprite-to-bitmap export, from the tile offset arithmetic up to the finished file
 * on disk, together with the number and colour conversions around it. Export tests build a
 * synthetic ROM with FrameRom, write it to a temporary folder, call ExportBitmap and inspect the
 * result at fixed offsets: headers from 0, colour table from 54, pixel rows from 118. An empty
 * optional means success, while a failure comes back as a message whose text is compared. Several
 * refusal tests also check that the old target or the ROM is unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/number_routines.h"
#include "rom/error.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RomImage;
using test::TempDir;

// The 16 colours take 32 bytes, 0x40 to 0x5F, and end well before the tiles at 0x100. The gap
// holds filler, so an access at a wrong offset there meets 0xEE instead of plausible data.
constexpr std::int32_t kPalette = 0x40;
constexpr std::int32_t kTiles = 0x100;

// Header fields are little-endian. The top byte is cast to unsigned before its shift because a
// value of 0x80 or more, promoted to int and shifted by 24, would reach the sign bit. The caller
// must make sure that at + 3 lies inside the vector.
std::uint32_t U32At(const std::vector<std::uint8_t>& f, std::size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<std::uint32_t>(f[at + 3]) << 24;
}

// A ROM whose tile byte n is n + 1 (mod 256) and whose colours are `colours`.
RomImage FrameRom(std::int64_t tileBytes, const std::vector<std::uint16_t>& colours = {}) {
    // Sixteen filler bytes follow the frame, so a 128-byte frame gives a ROM of 256 + 128 + 16 =
    // 400 bytes. The out-of-range test computes its offsets back from that length.
    RomImage rom(static_cast<std::size_t>(kTiles + tileBytes + 16), 0xEE);
    for (std::size_t c = 0; c < 16; ++c) {
        // Slots without a given colour are stored as 0, and colours beyond the sixteenth are
        // ignored.
        rom.U16(kPalette + 2 * c, c < colours.size() ? colours[c] : 0);
    }
    for (std::int64_t n = 0; n < tileBytes; ++n) {
        rom.U8(static_cast<std::size_t>(kTiles + n), static_cast<std::uint8_t>(n + 1));
    }
    return rom;
}

TEST(BitmapLayout, TileBytesOfA16x32FrameLandWhereTheFileKeepsThem) {
    struct Case {
        std::int64_t n;
        std::int64_t offset;
    };
    // A row of 16 pixels takes 8 bytes and the bottom row comes first, so tile byte 0 lies at 118
    // + 31 * 8 = 366. Byte 4 starts the next pixel row, 8 lower. Byte 32 opens the tile to the
    // right, 4 higher than byte 0. Byte 64 opens the second row of tiles at 118 + 23 * 8 = 302.
    // Byte 255 ends the bottom row at 118 + 7 = 125.
    for (const Case c :
         {Case{0, 366}, Case{4, 358}, Case{32, 370}, Case{64, 302}, Case{255, 125}}) {
        EXPECT_EQ(TileByteToBitmapOffset(c.n, 16, 32), c.offset) << "tile byte " << c.n;
    }
}

// As many distinct offsets as there are bytes, each below w * h / 2, must fill the pixel rows with
// no gap and no overlap. That makes the mapping reversible, which the import relies on.
TEST(BitmapLayout, EveryTileByteHasItsOwnOffsetInsideThePixelRows) {
    for (const auto& [w, h] : {std::pair{8, 8}, {16, 32}, {64, 64}, {128, 64}}) {
        std::vector<bool> seen(static_cast<std::size_t>(w * h / 2), false);
        for (std::int64_t n = 0; n < w * h / 2; ++n) {
            const std::int64_t at = TileByteToPixelDataOffset(n, w, h);
            // The bounds are asserted, not just expected, because `at` indexes `seen` right below.
            ASSERT_GE(at, 0);
            ASSERT_LT(at, w * h / 2);
            EXPECT_FALSE(seen[static_cast<std::size_t>(at)]) << w << "x" << h << " byte " << n;
            seen[static_cast<std::size_t>(at)] = true;
        }
    }
}

TEST(ExportBitmap, WritesTheHeaderAndFileSizeOfEachFrameSize) {
    struct Case {
        std::int16_t w, h;
        std::int64_t size;
    };
    // The size is 118 bytes of headers and colours plus a pixel area of at least 256 bytes in
    // these cases. 8 x 8 needs 32 bytes and 16 x 16 needs 128, yet both files have 118 + 256 =
    // 374; 32 x 32 has 118 + 512 = 630.
    for (const Case c : {Case{16, 16, 374}, Case{16, 32, 374}, Case{32, 32, 630},
                         Case{64, 64, 2166}, Case{8, 8, 374}}) {
        TempDir dir;
        FrameRom(c.w * c.h / 2).WriteTo(dir / "rom.gba");
        ASSERT_EQ(ExportBitmap(dir / "f.bmp", dir / "rom.gba",
                               FramePlace{kTiles, c.w, c.h, kPalette}, ImageFileType::Bitmap),
                  std::nullopt);
        const auto f = ReadBytes(dir / "f.bmp");
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_EQ(static_cast<std::int64_t>(f.size()), c.size);
        const std::vector<std::uint8_t> fixed{'B', 'M'};
        EXPECT_EQ(std::vector<std::uint8_t>(f.begin(), f.begin() + 2), fixed);
        EXPECT_EQ(U32At(f, 2), c.size);  // bfSize
        EXPECT_EQ(U32At(f, 6), 0u);      // both reserved fields
        EXPECT_EQ(U32At(f, 10), 118u);   // bfOffBits
        EXPECT_EQ(U32At(f, 14), 40u);    // biSize
        EXPECT_EQ(U32At(f, 18), std::uint32_t(c.w));
        EXPECT_EQ(U32At(f, 22), std::uint32_t(c.h));
        EXPECT_EQ(U32At(f, 26), 1u | 4u << 16);  // biPlanes 1, biBitCount 4
        EXPECT_EQ(U32At(f, 30), 0u);             // biCompression
        // The image size field counts just the real rows: 128 for 16 x 16, although 256 bytes
        // follow the colour table.
        EXPECT_EQ(U32At(f, 34), std::uint32_t(c.w * c.h / 2));
        // The OR of the two resolution fields and the important-colour count is 0 only if all
        // three are 0.
        EXPECT_EQ(U32At(f, 38) | U32At(f, 42) | U32At(f, 50), 0u);
        EXPECT_EQ(U32At(f, 46), 16u);  // biClrUsed
        // The zero area after the pixel rows of a small frame.
        for (std::size_t at = 118 + c.w * c.h / 2; at < f.size(); ++at) {
            ASSERT_EQ(f[at], 0) << "offset " << at;
        }
    }
}

// A GBA 4-bit tile byte keeps its left pixel in the low nibble, a bitmap byte in the high one.
// Without the swap, the two pixels of each pair would change places.
TEST(ExportBitmap, SwapsTheNibblesOfEveryTileByte) {
    TempDir dir;
    FrameRom(256).WriteTo(dir / "rom.gba");
    ASSERT_EQ(ExportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 32, kPalette},
                           ImageFileType::Bitmap),
              std::nullopt);
    const auto f = ReadBytes(dir / "f.bmp");
    // ROM tile byte n holds n + 1: byte 0x21 (n = 32, the second tile's first) is written 0x12.
    EXPECT_EQ(f[370], 0x12);
    EXPECT_EQ(f[366], 0x10);  // tile byte 0 = 0x01
    EXPECT_EQ(f[125], 0x00);  // tile byte 255 = 0x00 (256 mod 256)
    EXPECT_EQ(f[302], 0x14);  // tile byte 64 = 0x41
}

TEST(ExportBitmap, ColourTableEntriesAreBlueGreenRedZero) {
    struct Case {
        std::uint16_t stored;
        std::uint8_t blue, green, red;
    };
    // Red is in bits 0 to 4, green in 5 to 9, blue in 10 to 14. 0x0C61 is red 1, green 3, blue 3:
    // 1 * 255 / 31 = 8.2 becomes 8 and 3 * 255 / 31 = 24.7 becomes 25. 0x801F and 0xFFFF show that
    // bit 15 has no effect.
    const std::vector<Case> cases{
        {0x7FFF, 255, 255, 255}, {0x001F, 0, 0, 255}, {0x7C00, 255, 0, 0}, {0x801F, 0, 0, 255},
        {0x03E0, 0, 255, 0},     {0x0C61, 25, 25, 8}, {0x0000, 0, 0, 0},   {0xFFFF, 255, 255, 255}};
    std::vector<std::uint16_t> colours;
    for (const Case& c : cases) {
        colours.push_back(c.stored);
    }
    TempDir dir;
    FrameRom(128, colours).WriteTo(dir / "rom.gba");
    ASSERT_EQ(ExportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                           ImageFileType::Bitmap),
              std::nullopt);
    const auto f = ReadBytes(dir / "f.bmp");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<std::uint8_t> entry(f.begin() + 54 + 4 * i, f.begin() + 58 + 4 * i);
        EXPECT_EQ(entry,
                  (std::vector<std::uint8_t>{cases[i].blue, cases[i].green, cases[i].red, 0}))
            << std::hex << cases[i].stored;
    }
}

TEST(ExportBitmap, RefusesFramesThatAreNotWholeTilesAndWritesNothing) {
    TempDir dir;
    FrameRom(2048).WriteTo(dir / "rom.gba");
    // Zero and negative sizes are listed separately because 0, -16 and -8 also leave no remainder
    // when divided by 8, so a remainder test alone would accept them.
    for (const auto& [w, h] : {std::pair<std::int16_t, std::int16_t>{12, 16},
                               {16, 20},
                               {0, 16},
                               {16, 0},
                               {-16, 16},
                               {16, -8}}) {
        const auto message =
            ExportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, w, h, kPalette},
                         ImageFileType::Bitmap);
        ASSERT_TRUE(message.has_value()) << w << "x" << h;
        EXPECT_EQ(message->text,
                  "Error 380 (Invalid sprite size) in procedure ExportBitmap of BMPSupport\r\n"
                  "The frame is " +
                      std::to_string(w) + " x " + std::to_string(h) +
                      " pixels; only frames whose width and height are positive multiples of 8 "
                      "can be exchanged with a bitmap.");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) ||
                    !std::filesystem::exists(dir / "f.bmp"));
    }
}

TEST(ExportBitmap, ARangeOutsideTheRomFailsAndKeepsTheOldFile) {
    TempDir dir;
    FrameRom(128).WriteTo(dir / "rom.gba");
    test::WriteBytes(dir / "f.bmp", {1, 2, 3});
    const std::int64_t romSize = static_cast<std::int64_t>(ReadBytes(dir / "rom.gba").size());
    struct Case {
        std::int32_t tiles, palette;
        const char* start;
    };
    // The ROM has 400 bytes. A palette at 384 finds 16 of its 32 bytes and tiles at 336 find 64 of
    // their 128; both start inside and run out, hence error 62. A start of -1 is outside from the
    // beginning and gives error 63.
    for (const Case c : {Case{kTiles, static_cast<std::int32_t>(romSize - 16),
                              "Error 62 (Input past end of file)"},
                         Case{static_cast<std::int32_t>(romSize - 64), kPalette,
                              "Error 62 (Input past end of file)"},
                         Case{-1, kPalette, "Error 63 (Offset outside the file)"}}) {
        const auto message =
            ExportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{c.tiles, 16, 16, c.palette},
                         ImageFileType::Bitmap);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->text.starts_with(std::string(c.start) +
                                              " in procedure ExportBitmap of BMPSupport"))
            << message->text;
    }
    // The old bytes survive only if the ROM ranges are read before the target is replaced.
    EXPECT_EQ(ReadBytes(dir / "f.bmp"), (std::vector<std::uint8_t>{1, 2, 3}));
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ExportBitmap, ReplacesAnExistingFileAndFailsCleanlyInAMissingFolder) {
    TempDir dir;
    FrameRom(128).WriteTo(dir / "rom.gba");
    // The old file is longer than the new one, so a leftover tail would show in the size.
    test::WriteBytes(dir / "f.bmp", std::vector<std::uint8_t>(5000, 7));
    ASSERT_EQ(ExportBitmap(dir / "f.bmp", dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                           ImageFileType::Bitmap),
              std::nullopt);
    EXPECT_EQ(ReadBytes(dir / "f.bmp").size(), 374u);
    const auto message = ExportBitmap(dir / "no" / "f.bmp", dir / "rom.gba",
                                      FramePlace{kTiles, 16, 16, kPalette}, ImageFileType::Bitmap);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->text.starts_with("Error 53 (File not found)")) << message->text;
}

TEST(ExportBitmap, NeverReplacesTheRomItself) {
    TempDir dir;
    FrameRom(128).WriteTo(dir / "rom.gba");
    // A hard link is a second name for the same file, so comparing paths would not notice it; the
    // identity of the files has to be compared.
    std::filesystem::create_hard_link(dir / "rom.gba", dir / "same.bmp");
    const auto before = ReadBytes(dir / "rom.gba");
    for (const char* target : {"rom.gba", "same.bmp"}) {
        const auto message =
            ExportBitmap(dir / target, dir / "rom.gba", FramePlace{kTiles, 16, 16, kPalette},
                         ImageFileType::Bitmap);
        ASSERT_TRUE(message.has_value()) << target;
        EXPECT_TRUE(
            message->text.starts_with("Error 383 (The target is the ROM file itself) in procedure "
                                      "ExportBitmap of BMPSupport"))
            << message->text;
    }
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
}

TEST(ExportBitmap, ALinkKeepsBeingALinkAndAReplacedFileItsPermissions) {
    namespace fs = std::filesystem;
    TempDir dir;
    FrameRom(128).WriteTo(dir / "rom.gba");
    const FramePlace place{kTiles, 16, 16, kPalette};
    fs::create_directory(dir / "art");
    test::WriteBytes(dir / "art" / "f.bmp", {1, 2, 3});
    fs::permissions(dir / "art" / "f.bmp",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Relative link targets are resolved from the folder that holds the link. The export has to
    // write at the end of the chain, since renaming a new file onto the link's own name would turn
    // the link into a regular file.
    fs::create_symlink("art/f.bmp", dir / "link.bmp");
    fs::create_symlink("link.bmp", dir / "link2.bmp");  // a chain of two
    // The folder exists but new.bmp does not, so the export has to create the file the link points
    // to.
    fs::create_symlink("art/new.bmp", dir / "dangling.bmp");
    for (const char* name : {"link.bmp", "link2.bmp", "dangling.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ExportBitmap(dir / name, dir / "rom.gba", place, ImageFileType::Bitmap),
                  std::nullopt);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / name)));
    }
    EXPECT_EQ(ReadBytes(dir / "art" / "f.bmp").size(), 374u);
    EXPECT_EQ(ReadBytes(dir / "art" / "new.bmp").size(), 374u);
    EXPECT_EQ(fs::status(dir / "art" / "f.bmp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ExportBitmap, RefusesATargetThatIsNoRegularFileEvenThroughALink) {
    namespace fs = std::filesystem;
    TempDir dir;
    FrameRom(128).WriteTo(dir / "rom.gba");
    const FramePlace place{kTiles, 16, 16, kPalette};
    // Opening a FIFO for writing normally blocks until a reader appears, so the refusal has to
    // come before the target is opened, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "null.bmp");
    fs::create_directory(dir / "folder.png");
    fs::create_symlink("loop.bmp", dir / "loop.bmp");
    // The expected detail names the path passed in, such as null.bmp, but describes what the link
    // leads to. It is built at run time because it contains the temporary folder.
    const struct {
        const char* name;
        std::string detail;
    } cases[] = {
        {"fifo.bmp", (dir / "fifo.bmp").string() + " is a FIFO"},
        {"null.bmp", (dir / "null.bmp").string() + " is a device"},
        {"folder.png", (dir / "folder.png").string() + " is a folder"},
        {"loop.bmp", (dir / "loop.bmp").string() + " is a symbolic link that cannot be followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message =
            ExportBitmap(dir / c.name, dir / "rom.gba", place, ImageFileTypeOf(c.name).value());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text,
                  "Error 482 (The target is not a regular file) in procedure ExportBitmap of "
                  "BMPSupport\r\n" +
                      c.detail);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.bmp"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
}

TEST(NumberRoutines, DecimalToBinaryText) {
    // Results are padded to 15 digits and grow beyond that when needed, so 32768 takes 16. The
    // largest accepted value is 999999999. Surrounding blanks are ignored, 2.5 yields 2, and a
    // minus sign makes the text non-numerical.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0", "000000000000000"},
        {"1", "000000000000001"},
        {"32767", "111111111111111"},
        {"32768", "1000000000000000"},
        {"999999999", "111011100110101100100111111111"},
        {"1000000000", "Number is too high!"},
        {"abc", "Value is non-numerical!"},
        {"", "Value is non-numerical!"},
        {"12ab", "Value is non-numerical!"},
        {" 5 ", "000000000000101"},
        {"2.5", "000000000000010"},
        {"-1", "Value is non-numerical!"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(DecimalToBinaryText(in), out) << '"' << in << '"';
    }
    EXPECT_EQ(DecimalToBinaryText(std::int64_t{31}), "000000000011111");
}

TEST(NumberRoutines, BinaryTextToIntegerAndSetBit) {
    EXPECT_EQ(BinaryTextToInteger("11111"), 31);
    EXPECT_EQ(BinaryTextToInteger("00000"), 0);
    EXPECT_EQ(BinaryTextToInteger("1x1"), 5);  // any other character leaves its bit clear
    // The sixteenth digit is the sign bit of a 16-bit result, so this is -32768 and not 32768.
    EXPECT_EQ(BinaryTextToInteger("1000000000000000"), -32768);
    EXPECT_EQ(BinaryTextToInteger(""), 0);
    try {
        BinaryTextToInteger("10000000000000000");
        FAIL() << "17 characters must overflow";
    } catch (const KestrelError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Overflow);
        EXPECT_EQ(e.Number(), 6);
    }
    std::int16_t v = 1;
    SetBit(v, 14);
    EXPECT_EQ(v, 0x4001);
    SetBit(v, 15);
    // Setting the sign bit makes v -16383. The cast gives the expected value the same type; a
    // plain 0xC001 is 49153 and would not compare equal.
    EXPECT_EQ(v, static_cast<std::int16_t>(0xC001));
    for (const int bit : {16, 255, -1}) {
        EXPECT_THROW(SetBit(v, bit), KestrelError) << bit;
    }
}

// The rule is floor(x + 0.5) on the scaled value: -2.5 gives -2, where std::round would give -3.
TEST(NumberRoutines, RoundToRoundsHalvesUp) {
    EXPECT_EQ(RoundTo(2.5, 0), 3);
    EXPECT_EQ(RoundTo(-2.5, 0), -2);
    EXPECT_EQ(RoundTo(1.49, 0), 1);
    EXPECT_DOUBLE_EQ(RoundTo(1.25, 1), 1.3);
    EXPECT_EQ(RoundTo(123.0 * 255 / 31, 0), 1012);
}

TEST(ColourConversion, GbaColorHexToBmpHexScalesEachComponent) {
    // Input is the two stored bytes in ROM order, low byte first; output runs blue, green, red.
    // "2104" is 0x0421, 1 in each component, which scales to 8. "ef3d" is 0x3DEF, 15 in each, and
    // 15 * 255 / 31 = 123.4 becomes 0x7B.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"FF7F", "FFFFFF"}, {"1F00", "0000FF"}, {"007C", "FF0000"}, {"1F80", "0000FF"},
        {"E003", "00FF00"}, {"0000", "000000"}, {"2104", "080808"}, {"ef3d", "7B7B7B"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(GbaColorHexToBmpHex(in), out) << in;
    }
    // Every 5-bit component: c * 255 / 31 rounded; the import's divide by 8 gives c back.
    for (int c = 0; c < 32; ++c) {
        const auto entry = GbaColorBytesToBmpEntry(static_cast<std::uint8_t>(c), 0);
        EXPECT_EQ(entry[2], static_cast<int>(std::floor(c * 255.0 / 31 + 0.5))) << c;
        // For c = 3 the export writes 25, and 25 / 8 rounds down to 3. The round trip of palettes
        // depends on this holding for all 32 values.
        EXPECT_EQ(BmpEntryToGbaColor(0, 0, entry[2]), c);
    }
    EXPECT_THROW(GbaColorHexToBmpHex("12"), KestrelError);
    EXPECT_THROW(GbaColorHexToBmpHex("12G4"), KestrelError);
}

}  // namespace
}  // namespace kestrel
