// One frame as an indexed PNG: what the export writes as another program reads it, the round
// trip, PNGs other programs write, and every refusal with the ROM left byte-identical.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/image_format.h"
#include "bitmap/number_routines.h"
#include "png_bytes.h"
#include "reordered_palette.h"
#include "rom/string_table.h"
#include "support/english_strings.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::En;
using test::PackIndices;
using test::PngBytes;
using test::RawPng;
using test::ReadBytes;
using test::Renumbered;
using test::Reordered;
using test::RomImage;
using test::TempDir;
using test::WriteBytes;
using test::ZerosPng;

// The palette's 32 bytes end at 0x60, well before the tiles at 0x100, so a write that strays from
// one range does not land at once in the other.
constexpr std::int32_t kPalette = 0x40;
constexpr std::int32_t kTiles = 0x100;

// FramePlace takes the tile offset first and the palette offset last, with the size between them.
FramePlace Place(std::int16_t w, std::int16_t h) {
    return FramePlace{kTiles, w, h, kPalette};
}

// 16 colours that differ at 5 bits per component, with bit 15 set on some of them.
std::uint16_t DistinctColour(int c) {
    // Red is 2c, green 31 - c and blue 7c modulo 32; bit 15 is set when c is a multiple of 3.
    // Colour 1 is 0x1FC2 and colour 3 is 0xD786. Red alone already tells the 16 colours apart, so
    // matching by colour has one answer.
    return static_cast<std::uint16_t>((c * 2) | ((31 - c) << 5) | ((c * 7 % 32) << 10) |
                                      (c % 3 == 0 ? 0x8000 : 0));
}

// A ROM holding a w x h frame of random tile bytes and the 16 distinct colours. The top image
// row starts with the indices 0 to 15 in order, so that a program that numbers its palette by
// first appearance keeps the sprite's order.
RomImage FrameRom(std::int64_t w, std::int64_t h, unsigned seed) {
    std::mt19937 random(seed);
    // The 0xEE filler covers the gaps and 64 bytes past the tiles, so comparisons of the whole ROM
    // also notice writes outside the frame.
    RomImage rom(static_cast<std::size_t>(kTiles + w * h / 2 + 64), 0xEE);
    for (int c = 0; c < 16; ++c) {
        rom.U16(static_cast<std::size_t>(kPalette + 2 * c), DistinctColour(c));
    }
    for (std::int64_t n = 0; n < w * h / 2; ++n) {
        // The cast keeps the low byte of each random number. The generator is seeded by the
        // caller, so a given size and seed give the same frame on each run.
        rom.U8(static_cast<std::size_t>(kTiles + n), static_cast<std::uint8_t>(random()));
    }
    for (std::int64_t x = 0; x < std::min<std::int64_t>(w, 16); x += 2) {
        // Pixels are stored tile by tile, 32 bytes each, with the left pixel in the low nibble.
        // For x = 10 the byte is 1 * 32 + 1 = 33 and its value 0xBA, pixels 10 and 11. An 8-wide
        // frame gets indices 0 to 7 only.
        const std::int64_t n = (x / 8) * 32 + (x % 8) / 2;
        rom.U8(static_cast<std::size_t>(kTiles + n), static_cast<std::uint8_t>(x | (x + 1) << 4));
    }
    return rom;
}

// The colour index of pixel (x, y) of a w-wide frame's tile bytes.
int IndexAt(const std::vector<std::uint8_t>& tiles, std::int64_t w, std::int64_t x,
            std::int64_t y) {
    // For pixel (9, 10) of a 16-wide frame the tile is 1 * 2 + 1 = 3 and the byte 3 * 32 + 2 * 4 +
    // 0 = 104; x is odd, so the index is in the high nibble. The width must be a multiple of 8.
    const std::int64_t tile = (y / 8) * (w / 8) + x / 8;
    const std::uint8_t b = tiles[static_cast<std::size_t>(tile * 32 + (y % 8) * 4 + (x % 8) / 2)];
    return x % 2 == 0 ? b & 0x0F : b >> 4;
}

std::vector<std::uint8_t> Range(const std::vector<std::uint8_t>& v, std::int64_t at,
                                std::int64_t n) {
    // Returns a copy. The range must lie inside v, since nothing checks it here and iterators past
    // the end are undefined.
    return {v.begin() + at, v.begin() + at + n};
}

// The status stays at -1 when the command could not be started, so a check for 0 fails in that
// case as well.
struct Output {
    int status = -1;
    std::string text;
};
Output Shell(const std::string& command) {
    Output out;
    // Error output is merged into the text, so that a failing command's own message shows up in
    // the assertion that prints it.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[512];
    // A line longer than the buffer arrives in pieces and is joined again by appending. Reading
    // goes on to the end of the output before pclose collects the exit status.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out.text += buffer;
    }
    out.status = WEXITSTATUS(::pclose(pipe));
    return out;
}

bool HaveImageMagick() {
    // Both programs are needed: convert makes and dumps pictures, identify reads their headers.
    // The tests that depend on them skip when one is missing.
    return std::system(
               "command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") == 0;
}

TEST(PngExport, ImageMagickSeesAFourBitPalettePngWithTheFramesColours) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    TempDir dir;
    RomImage rom = FrameRom(16, 32, 3);
    rom.WriteTo(dir / "rom.gba");
    const auto png = dir / "f.png";
    ASSERT_EQ(ExportBitmap(png, dir / "rom.gba", Place(16, 32), ImageFileType::Png), std::nullopt);

    // The header fields are asked for as stored in the file, since a reader may widen the depth or
    // change the colour type once the picture is loaded.
    const Output header = Shell(
        "identify -format '%m %w %h %[png:IHDR.bit-depth-orig] "
        "%[png:IHDR.color-type-orig]' '" +
        png.string() + "'");
    ASSERT_EQ(header.status, 0) << header.text;
    EXPECT_EQ(header.text, "PNG 16 32 4 3");  // bit depth 4, colour type 3 (palette)

    const Output pixels = Shell("convert '" + png.string() + "' -depth 8 txt:-");
    ASSERT_EQ(pixels.status, 0) << pixels.text;
    const auto tiles = Range(rom.Data(), kTiles, 16 * 32 / 2);
    std::istringstream lines(pixels.text);
    std::string line;
    std::getline(lines, line);  // the enumeration's own header
    int seen = 0;
    while (std::getline(lines, line)) {
        int x = 0, y = 0, r = 0, g = 0, b = 0, a = 0;
        // Six fields are demanded because the dump has an alpha value for each pixel, the picture
        // having a transparent colour.
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d,%d)", &x, &y, &r, &g, &b, &a), 6)
            << line;
        const int index = IndexAt(tiles, 16, x, y);
        SCOPED_TRACE(line);
        if (index == 0) {
            EXPECT_EQ(a, 0);  // colour 0 is transparent
            continue;
        }
        const std::uint16_t stored = DistinctColour(index);
        // The stored colour is split low byte first, and the result comes back in bitmap order,
        // blue before red. The comparison below has to put it back into red, green, blue.
        const auto [blue, green, red] = GbaColorBytesToBmpEntry(
            static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8));
        EXPECT_EQ((std::array{r, g, b, a}), (std::array<int, 4>{red, green, blue, 255}));
        ++seen;
    }
    // Guards against a dump that parsed few or no lines and so checked nothing. Of 512 pixels
    // about one in 16 has index 0 and is not counted, which leaves roughly 480.
    EXPECT_GT(seen, 400);
}

TEST(PngRoundTrip, ExportThenImportGivesBackEveryTileByteAndColour) {
    for (const auto& [w, h] : {std::pair<std::int16_t, std::int16_t>{8, 8},
                               {16, 16},
                               {16, 32},
                               {32, 32},
                               {64, 64},
                               {128, 64},
                               {256, 256}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TempDir dir;
        // Each size gets a seed of its own, for example 16032 for 16 x 32, so the frames differ in
        // content as well as in shape.
        RomImage source = FrameRom(w, h, static_cast<unsigned>(w * 1000 + h));
        source.WriteTo(dir / "source.gba");
        ASSERT_EQ(ExportBitmap(dir / "f.png", dir / "source.gba", Place(w, h), ImageFileType::Png),
                  std::nullopt);
        // The target starts as zeros, with neither tiles nor palette from the source, so whatever
        // matches afterwards was carried by the PNG.
        RomImage(source.Data().size(), 0x00).WriteTo(dir / "target.gba");
        ASSERT_EQ(ImportBitmap(dir / "f.png", dir / "target.gba", Place(w, h),
                               ImportParts{true, true}, En()),
                  std::nullopt);
        auto expected = source.Data();
        for (std::size_t c = 0; c < 16; ++c) {
            // Colours are stored low byte first, so bit 15 is the top bit of the second byte. The
            // PNG holds red, green and blue only and has no place for it.
            expected[kPalette + 2 * c + 1] &= 0x7F;  // bit 15 does not survive
        }
        const auto got = ReadBytes(dir / "target.gba");
        EXPECT_EQ(Range(got, kTiles, w * h / 2), Range(expected, kTiles, w * h / 2));
        EXPECT_EQ(Range(got, kPalette, 32), Range(expected, kPalette, 32));
    }
}

TEST(PngExport, NeverReplacesTheRomAndKeepsAnOldFileOnFailure) {
    TempDir dir;
    RomImage rom = FrameRom(16, 16, 1);
    rom.WriteTo(dir / "rom.gba");
    const auto before = ReadBytes(dir / "rom.gba");
    // The target path is the ROM itself; writing the picture there would destroy the input, so the
    // export must stop before touching it.
    const auto itself =
        ExportBitmap(dir / "rom.gba", dir / "rom.gba", Place(16, 16), ImageFileType::Png);
    ASSERT_TRUE(itself.has_value());
    EXPECT_TRUE(
        itself->text.starts_with("Error 383 (The target is the ROM file itself) in procedure "
                                 "ExportBitmap of BMPSupport"))
        << itself->text;
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
    WriteBytes(dir / "old.png", {1, 2, 3});
    // The ROM has 256 + 128 + 64 = 448 bytes, but a 64 x 64 frame at 0x100 needs 2048 tile bytes.
    // The read fails, and the file already at the target path must keep its three bytes.
    const auto outside = ExportBitmap(dir / "old.png", dir / "rom.gba",
                                      FramePlace{kTiles, 64, 64, kPalette}, ImageFileType::Png);
    ASSERT_TRUE(outside.has_value());
    EXPECT_TRUE(outside->text.starts_with("Error 62 (Input past end of file)")) << outside->text;
    EXPECT_EQ(ReadBytes(dir / "old.png"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PngImport, PngsImageMagickWritesInEachFormImportToTheSameTiles) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    TempDir dir;
    RomImage source = FrameRom(16, 32, 11);
    source.WriteTo(dir / "rom.gba");
    const auto ours = dir / "ours.png";
    ASSERT_EQ(ExportBitmap(ours, dir / "rom.gba", Place(16, 32), ImageFileType::Png), std::nullopt);
    const auto expected = source.Data();
    // The forms cover palettes at two depths, colours with and without alpha, 16 bits per
    // component and interlacing. They reach the importer by different decoding paths but show the
    // same picture.
    const struct {
        const char* name;
        const char* options;
        const char* identify;  // bit depth and colour type as written
    } forms[] = {
        {"palette4.png", "-define png:bit-depth=4 PNG8:", "4 3"},
        {"palette8.png", "PNG8:", "8 3"},
        {"rgb.png", "-alpha off PNG24:", "8 2"},
        {"rgba.png", "PNG32:", "8 6"},
        {"rgba16.png", "-depth 16 PNG64:", "16 6"},
        {"interlaced.png", "-interlace PNG PNG32:", "8 6"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const auto file = dir / form.name;
        const Output made =
            Shell("convert '" + ours.string() + "' " + form.options + "'" + file.string() + "'");
        ASSERT_EQ(made.status, 0) << made.text;
        const Output kind = Shell(
            "identify -format '%[png:IHDR.bit-depth-orig] "
            "%[png:IHDR.color-type-orig]' '" +
            file.string() + "'");
        // Confirms the depth and colour type that were really written; otherwise a changed default
        // in the converter could make several rows test the same form.
        EXPECT_EQ(kind.text, form.identify);
        // Only the 256 tile bytes are cleared. The palette has to stay, because the import matches
        // the file's colours against the ROM's own.
        RomImage blank = source;
        blank.Fill(kTiles, 16 * 32 / 2, 0x00);
        blank.WriteTo(dir / "rom.gba");
        ASSERT_EQ(ImportBitmapImage(file, dir / "rom.gba", Place(16, 32), En()), std::nullopt);
        // The whole ROM is compared, so the import must restore the tiles and leave the palette,
        // bit 15 included, and the filler as they were.
        EXPECT_EQ(ReadBytes(dir / "rom.gba"), expected);
    }
}

// A 16 x 16 palette PNG whose pixel (x, y) is (x + y) % 16, from hand-made bytes.
RawPng PalettePng(std::uint8_t bitDepth, std::size_t entries) {
    RawPng p{16, 16, bitDepth, 3, {}, {}};
    for (std::size_t i = 0; i < entries; ++i) {
        // Entry 5 is (40, 128, 215). The components wrap at a byte, so entries repeat from 32 on;
        // the first 16, which a sprite can take, are distinct.
        p.palette.push_back(
            {static_cast<std::uint8_t>(8 * i), 0x80, static_cast<std::uint8_t>(255 - 8 * i)});
    }
    std::vector<std::vector<std::uint8_t>> indices(16, std::vector<std::uint8_t>(16));
    for (std::size_t y = 0; y < 16; ++y) {
        for (std::size_t x = 0; x < 16; ++x) {
            // Depths 1 and 2 cannot hold 16 values, so there the pattern repeats after 2 or 4. At
            // depth 8 it still stays below 16, as a sprite has no higher index.
            indices[y][x] = static_cast<std::uint8_t>((x + y) % (1u << std::min<int>(bitDepth, 4)));
        }
    }
    p.rows = PackIndices(indices, bitDepth);
    return p;
}

TEST(PngImport, PalettePngsOfEveryBitDepthGiveTheirIndicesAndFirst16Colours) {
    for (const std::uint8_t depth : {1, 2, 4, 8}) {
        SCOPED_TRACE("bit depth " + std::to_string(depth));
        TempDir dir;
        // The palettes have 4, 8, 32 and 256 entries. At depths 4 and 8 that is more than a sprite
        // holds, so the import must take the first 16 and ignore the others.
        WriteBytes(dir / "f.png", PngBytes(PalettePng(depth, 1u << std::min<int>(depth + 1, 8))));
        RomImage(kTiles + 128 + 16, 0xEE).WriteTo(dir / "rom.gba");
        // The palette part is asked for from depth 4 on, since 4 or 8 entries cannot fill a
        // sprite's 16. The last flag takes the indices as they are; the ROM's 0xEE palette has
        // none of the file's colours to match.
        const auto message = ImportBitmap(dir / "f.png", dir / "rom.gba", Place(16, 16),
                                          ImportParts{true, depth >= 4, true}, En());
        // The message is dereferenced only when the assertion fails, and then it holds a value,
        // because an empty one would have compared equal to nullopt.
        ASSERT_EQ(message, std::nullopt) << message->text;
        const auto rom = ReadBytes(dir / "rom.gba");
        const auto tiles = Range(rom, kTiles, 128);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(IndexAt(tiles, 16, x, y), (x + y) % (1 << std::min<int>(depth, 4)))
                    << x << "," << y;
            }
        }
        if (depth >= 4) {
            for (int i = 0; i < 16; ++i) {
                // The two bytes are joined low byte first. The conversion takes blue, green, red,
                // the reverse of the order in which PLTE stores an entry.
                EXPECT_EQ(rom[kPalette + 2 * i] | rom[kPalette + 2 * i + 1] << 8,
                          BmpEntryToGbaColor(static_cast<std::uint8_t>(255 - 8 * i), 0x80,
                                             static_cast<std::uint8_t>(8 * i)));
            }
        }
    }
}

TEST(PngImport, ColourPixelsTakeTheLowestIndexOfTheirColourAndTransparentIsZero) {
    TempDir dir;
    RomImage rom(kTiles + 128 + 16, 0xEE);
    for (int c = 0; c < 16; ++c) {
        rom.U16(static_cast<std::size_t>(kPalette + 2 * c), DistinctColour(c));
    }
    // Colour 4 has bit 15 clear, so the two entries differ in that bit alone. A match that
    // included bit 15 would not see them as the same colour.
    rom.U16(kPalette + 2 * 9, DistinctColour(4) | 0x8000);  // 9 repeats 4, bit 15 aside
    rom.WriteTo(dir / "rom.gba");
    RawPng p{16, 16, 8, 6, {}, {}};
    for (int y = 0; y < 16; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 16; ++x) {
            // Column 9 is drawn in colour 4, which the ROM holds at both 4 and 9; the lower index
            // must win.
            const std::uint16_t c = DistinctColour(x == 9 ? 4 : x);
            const auto [blue, green, red] = GbaColorBytesToBmpEntry(
                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8));
            // Row 5 fully transparent whatever its colour; the low 3 bits of a component do not
            // count.
            row.insert(row.end(), {static_cast<std::uint8_t>(red | 7), green, blue,
                                   static_cast<std::uint8_t>(y == 5 ? 0 : 255)});
        }
        p.rows.push_back(row);
    }
    WriteBytes(dir / "f.png", PngBytes(p));
    const auto message = ImportBitmapImage(dir / "f.png", dir / "rom.gba", Place(16, 16), En());
    ASSERT_EQ(message, std::nullopt) << message->text;
    const auto tiles = Range(ReadBytes(dir / "rom.gba"), kTiles, 128);
    for (int x = 0; x < 16; ++x) {
        // Row 0 is opaque and shows the colour match; row 5 has the same colours with alpha 0 and
        // must become index 0 right across.
        EXPECT_EQ(IndexAt(tiles, 16, x, 0), x == 9 ? 4 : x) << x;
        EXPECT_EQ(IndexAt(tiles, 16, x, 5), 0) << x;
    }
}

TEST(PngImport, GreyPngsOfEightAndSixteenBitsMatchTheSpritesGreys) {
    for (const std::uint8_t depth : {8, 16}) {
        SCOPED_TRACE("bit depth " + std::to_string(depth));
        TempDir dir;
        RomImage rom(kTiles + 128 + 16, 0xEE);
        for (int c = 0; c < 16; ++c) {
            const int g = 2 * c;  // a grey: all three components alike
            // The same 5-bit value in all three components gives a grey: c = 3 is 6 in each,
            // stored as 0x18C6. The even steps from 0 to 30 keep the 16 greys apart.
            rom.U16(static_cast<std::size_t>(kPalette + 2 * c),
                    static_cast<std::uint16_t>(g | g << 5 | g << 10));
        }
        rom.WriteTo(dir / "rom.gba");
        RawPng p{16, 16, depth, 0, {}, {}};
        for (int y = 0; y < 16; ++y) {
            std::vector<std::uint8_t> row;
            for (int x = 0; x < 16; ++x) {
                const int c = (x + y) % 16;
                // Scales the 5-bit value to 8 bits: for c = 3, 6 * 255 / 31 is 49.35, rounded to
                // 49. Dropping the low 3 bits of 49 gives 6 again, so the grey finds its palette
                // entry.
                const auto grey = static_cast<std::uint8_t>(RoundTo(2 * c * 255.0 / 31.0, 0));
                row.push_back(grey);
                if (depth == 16) {
                    row.push_back(grey);  // v * 257: the same grey at 16 bits
                }
            }
            p.rows.push_back(row);
        }
        WriteBytes(dir / "f.png", PngBytes(p));
        const auto message = ImportBitmapImage(dir / "f.png", dir / "rom.gba", Place(16, 16), En());
        ASSERT_EQ(message, std::nullopt) << message->text;
        const auto tiles = Range(ReadBytes(dir / "rom.gba"), kTiles, 128);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(IndexAt(tiles, 16, x, y), (x + y) % 16) << x << "," << y;
            }
        }
    }
}

// Each case pairs a file with the parts asked for, because the same file may be fine for one part
// and refused for another. The exact text is compared, including the pixel position and colour it
// names.
TEST(PngImport, RefusalsSayWhatIsWrongAndLeaveTheRomByteIdentical) {
    RawPng rgb{16, 16,
               8,  2,
               {}, std::vector<std::vector<std::uint8_t>>(16, std::vector<std::uint8_t>(48, 0))};
    // Three bytes a pixel put pixel 12 at byte 36. The other pixels stay black, which the ROM's
    // colour 0 matches, so this is the one pixel that can be refused.
    rgb.rows[7][3 * 12] = 0xF8;  // pixel (12, 7) orange, in no palette of ours
    rgb.rows[7][3 * 12 + 1] = 0xA0;
    RawPng index16 = PalettePng(8, 17);
    // The file's palette has 17 entries, so index 16 is valid in the PNG itself. The refusal must
    // come from the sprite's limit of 16 colours.
    index16.rows[3][5] = 16;
    const auto good = PngBytes(PalettePng(4, 16));
    auto badCrc = good;
    // The signature takes 8 bytes, IHDR 25, and PLTE's length and type 8 more, so its data starts
    // at 41. Byte 44 is the red of entry 1; changing it leaves the stored checksum wrong.
    badCrc[44] ^= 0x01;  // inside PLTE
    // The 30 bytes cut off are IEND (12), the checksum of IDAT (4), the Adler-32 (4) and the last
    // 10 bytes of the image rows, so the picture itself is incomplete.
    const std::vector<std::uint8_t> truncated(
        good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 30));
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        ImportParts parts;
        std::string reason;
    } cases[] = {
        {"wrong size",
         PngBytes(RawPng{
             16, 32, 4, 3, PalettePng(4, 16).palette,
             PackIndices(
                 std::vector<std::vector<std::uint8_t>>(32, std::vector<std::uint8_t>(16, 1)), 4)}),
         {true, false},
         "The PNG is 16 x 32 pixels, the frame 16 x 16."},
        {"too large",
         PngBytes(
             RawPng{300,
                    300,
                    1,
                    0,
                    {},
                    std::vector<std::vector<std::uint8_t>>(300, std::vector<std::uint8_t>(38))}),
         {true, false},
         "The PNG is 300 x 300 pixels; a frame is at most 256 x 256."},
        {"index 16",
         PngBytes(index16),
         {true, false, true},
         "pixel (5, 3) uses palette index 16; a sprite has colours 0 to 15 only."},
        {"colour not in palette",
         PngBytes(rgb),
         {true, false},
         "pixel (12, 7) has colour #F8A000, which is not in the sprite's palette."},
        {"palette of a colour PNG",
         PngBytes(rgb),
         {false, true},
         "The PNG stores colours, not a palette; only a palette PNG can give the sprite's "
         "palette."},
        {"short PLTE",
         PngBytes(PalettePng(4, 12)),
         {true, true},
         "The PNG's palette holds 12 colours; a sprite's palette needs 16."},
        {"not a PNG",
         std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
         {true, false},
         "The file is not a PNG: it does not start with the PNG signature."},
        {"bad checksum", badCrc, {true, false}, "The PNG file is damaged: PLTE: CRC error."},
        {"truncated",
         truncated,
         {true, true},
         "The PNG file is damaged: the file ends before the image does."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RomImage rom(kTiles + 128 + 16, 0xEE);
        for (int k = 0; k < 16; ++k) {
            // The sprite's colours are the values 0 to 15: shades of red with no green or blue.
            // Black is present as colour 0, and #F8A000 is not.
            rom.U16(static_cast<std::size_t>(kPalette + 2 * k), static_cast<std::uint16_t>(k));
        }
        rom.WriteTo(dir / "rom.gba");
        const auto before = ReadBytes(dir / "rom.gba");
        WriteBytes(dir / "f.png", c.file);
        const auto message =
            ImportBitmap(dir / "f.png", dir / "rom.gba", Place(16, 16), c.parts, En());
        ASSERT_TRUE(message.has_value());
        // The reason follows a fixed first line, so the cases list the reason alone.
        EXPECT_EQ(message->text, "Error during bitmap loading.\r\n" + c.reason);
        EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
    }
}

TEST(PngImport, AShortPaletteRefusesOnlyThePalettePart) {
    TempDir dir;
    WriteBytes(dir / "f.png", PngBytes(PalettePng(4, 12)));
    RomImage(kTiles + 128 + 16, 0xEE).WriteTo(dir / "rom.gba");
    // By index the import does not look at the file's colours, so 12 entries are enough even
    // though the pixels go up to 15. The same file then fails below, where the palette itself is
    // wanted.
    ASSERT_EQ(ImportBitmap(dir / "f.png", dir / "rom.gba", Place(16, 16),
                           ImportParts{true, false, true}, En()),
              std::nullopt);
    EXPECT_EQ(ReadBytes(dir / "rom.gba")[kTiles], 0x10);  // pixels 0 and 1 of the top row
    // The ROM and the place come first here and the picture last, unlike in ImportBitmapImage.
    const auto palette = ImportBitmapPalette(dir / "rom.gba", Place(16, 16), dir / "f.png", En());
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->text,
              "Error during bitmap loading.\r\nThe PNG's palette holds 12 colours; "
              "a sprite's palette needs 16.");
}

// ---- palettes other programs rewrite in their own order ----

TEST(PaletteOrder, AReorderedPaletteImportsByColourUnlessTheIndicesAreAskedFor) {
    std::array<int, 16> reversed{}, swapped{};
    for (int i = 0; i < 16; ++i) {
        // Both orders are their own inverse (5 goes to 11 and 11 to 5), so one array serves to
        // move the colours and to renumber the pixels.
        reversed[static_cast<std::size_t>(i)] = i == 0 ? 0 : 16 - i;  // the PNG's 0 is transparent
        swapped[static_cast<std::size_t>(i)] = i == 3 ? 7 : i == 7 ? 3 : i;
    }
    for (const auto& [name, order] : {std::pair{"reversed", reversed}, {"two swapped", swapped}}) {
        for (const ImageFileType type : {ImageFileType::Png, ImageFileType::Bitmap}) {
            const char* file = type == ImageFileType::Png ? "f.png" : "f.bmp";
            SCOPED_TRACE(std::string(name) + ", " + file);
            TempDir dir;
            RomImage source = FrameRom(16, 32, 5);
            source.WriteTo(dir / "rom.gba");
            const auto original = ReadBytes(dir / "rom.gba");
            const auto tiles = Range(original, kTiles, 256);
            const auto colours = Range(original, kPalette, 32);
            // The palette is moved and the pixels are renumbered to match, so the file shows the
            // sprite's picture under other numbers, as after a round through an editor that sorts
            // its palette.
            WriteBytes(dir / file, FormatOf(type).Compose(Reordered(colours, order),
                                                          Renumbered(tiles, order), 16, 32));
            RomImage blank = source;
            blank.Fill(kTiles, 256, 0x00);
            blank.WriteTo(dir / "rom.gba");

            // The default parts import the image by colour and leave the palette alone. Comparing
            // with the original ROM shows both: the old indices are back, and bit 15 of the
            // colours is still there.
            const auto byColour =
                ImportBitmap(dir / file, dir / "rom.gba", Place(16, 32), ImportParts{}, En());
            ASSERT_EQ(byColour, std::nullopt) << byColour->text;
            EXPECT_EQ(ReadBytes(dir / "rom.gba"), original);

            // As they are: the file's numbers, alone or with the file's palette.
            blank.WriteTo(dir / "rom.gba");
            ASSERT_EQ(ImportBitmap(dir / file, dir / "rom.gba", Place(16, 32),
                                   ImportParts{true, false, true}, En()),
                      std::nullopt);
            EXPECT_EQ(Range(ReadBytes(dir / "rom.gba"), kTiles, 256), Renumbered(tiles, order));
            // The import before has filled the tiles, so the blank ROM is written again; leftovers
            // could otherwise pass for the result of this one.
            blank.WriteTo(dir / "rom.gba");
            // With the palette imported too, the file's indices fit the file's colours. Nothing is
            // matched, and both arrive in the file's order.
            ASSERT_EQ(ImportBitmap(dir / file, dir / "rom.gba", Place(16, 32),
                                   ImportParts{true, true}, En()),
                      std::nullopt);
            const auto both = ReadBytes(dir / "rom.gba");
            EXPECT_EQ(Range(both, kTiles, 256), Renumbered(tiles, order));
            auto filePalette = Reordered(colours, order);
            for (std::size_t c = 1; c < 32; c += 2) {
                // The odd bytes hold the high half of each colour, and bit 15 is lost on the way
                // through the picture file.
                filePalette[c] &= 0x7F;
            }
            EXPECT_EQ(Range(both, kPalette, 32), filePalette);
        }
    }
}

TEST(PaletteOrder, AColourOutsideTheSpritesPaletteIsRefusedUnlessTransparent) {
    TempDir dir;
    const RomImage source = FrameRom(16, 16, 8);
    source.WriteTo(dir / "rom.gba");
    const auto before = ReadBytes(dir / "rom.gba");
    auto colours = Range(before, kPalette, 32);
    // The bytes FF 7F are 0x7FFF, all 15 colour bits set. Pixel (0, 0) has index 0 by construction
    // of the frame, so it shows this colour wherever the format does not make it transparent.
    colours[0] = 0xFF;  // white, which no colour of the sprite is
    colours[1] = 0x7F;
    const auto tiles = Range(before, kTiles, 128);
    // The PNG makes colour 0 transparent, so its white is never seen; a bitmap has no such
    // colour and shows it at pixel (0, 0).
    WriteBytes(dir / "f.png", PngFormat().Compose(colours, tiles, 16, 16));
    // The transparent pixels become index 0 without a look at their colour, and the white is not
    // written to the ROM, so the result equals the starting state.
    ASSERT_EQ(ImportBitmapImage(dir / "f.png", dir / "rom.gba", Place(16, 16), En()), std::nullopt);
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
    WriteBytes(dir / "f.bmp", BitmapFormat().Compose(colours, tiles, 16, 16));
    const auto refused = ImportBitmapImage(dir / "f.bmp", dir / "rom.gba", Place(16, 16), En());
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(
        refused->text,
        "Error during bitmap loading.\r\npixel (0, 0) has colour #FFFFFF, which is not in the "
        "sprite's palette. To make the file's palette the sprite's and take its indices, "
        "import the palette with the image (--image --palette); to take the indices as "
        "they are, import by index (--by-index).");
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
    // A palette of the sprite's first 4 colours, whose pixels name indices up to 15.
    RawPng shortPalette = PalettePng(4, 0);
    for (int c = 0; c < 4; ++c) {
        const std::uint16_t stored = DistinctColour(c);
        const auto [b, g, r] = GbaColorBytesToBmpEntry(static_cast<std::uint8_t>(stored),
                                                       static_cast<std::uint8_t>(stored >> 8));
        // A PLTE entry is red, green, blue, so the converted components are turned round.
        shortPalette.palette.push_back({r, g, b});
    }
    WriteBytes(dir / "short.png", PngBytes(shortPalette));
    const auto beyond = ImportBitmapImage(dir / "short.png", dir / "rom.gba", Place(16, 16), En());
    ASSERT_TRUE(beyond.has_value());
    EXPECT_EQ(beyond->text,
              "Error during bitmap loading.\r\npixel (4, 0) uses palette index 4, which the file's "
              "palette of 4 colours does not hold.");
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
}

// A Python that has Pillow, or nothing.
std::optional<std::string> PythonWithPillow() {
    // The python3 found on the PATH may lack Pillow while the system's has it, so both are tried
    // in that order.
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (std::system((std::string(python) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0) {
            return python;
        }
    }
    return std::nullopt;
}

TEST(PaletteOrder, FilesImageMagickAndPillowRenumberImportToTheArtistsColours) {
    const bool imageMagick = HaveImageMagick();
    const auto python = PythonWithPillow();
    if (!imageMagick && !python) {
        GTEST_SKIP() << "neither ImageMagick nor Pillow is installed";
    }
    TempDir dir;
    RomImage source = FrameRom(16, 32, 21);
    source.WriteTo(dir / "rom.gba");
    const auto ours = dir / "ours.png";
    ASSERT_EQ(ExportBitmap(ours, dir / "rom.gba", Place(16, 32), ImageFileType::Png), std::nullopt);
    auto expected = source.Data();
    // What the artist drew: pixel (3, 2) in the sprite's colour 5.
    auto drawn = expected;
    // This is 0x100 + 8 + 1 = 0x109. The low nibble of that byte belongs to pixel (2, 2) and is
    // kept when colour 5 is put in the high one.
    const std::size_t at = kTiles + 2 * 4 + 3 / 2;  // tile 0, row 2, odd pixel: the high nibble
    drawn[at] = static_cast<std::uint8_t>((drawn[at] & 0x0F) | 5 << 4);
    const std::uint16_t five = DistinctColour(5);
    const auto [blue, green, red] = GbaColorBytesToBmpEntry(static_cast<std::uint8_t>(five),
                                                            static_cast<std::uint8_t>(five >> 8));
    const std::string colour5 = "rgb(" + std::to_string(red) + "," + std::to_string(green) + "," +
                                std::to_string(blue) + ")";
    // The result points at one of the two byte vectors above, which must outlive the list; it says
    // which picture the command's output should import to.
    struct Made {
        std::string name;
        std::string command;
        const std::vector<std::uint8_t>* result;
    };
    std::vector<Made> files;
    if (imageMagick) {
        // The converter paints in RGB and then builds a palette of its own, so the painted pixel
        // must find colour 5 by its value, whatever number the file gives it.
        files.push_back({"drawn.png",
                         "convert '" + ours.string() + "' -fill '" + colour5 +
                             "' -draw 'point 3,2' PNG8:'" + (dir / "drawn.png").string() + "'",
                         &drawn});
        // Without alpha, colour 0 is an ordinary opaque colour in this bitmap and has to be
        // matched by value like the others.
        files.push_back({"palette.bmp",
                         "convert '" + ours.string() +
                             "' -alpha off -type Palette -colors 16 "
                             "BMP3:'" +
                             (dir / "palette.bmp").string() + "'",
                         &expected});
    }
    if (python) {
        const std::string open =
            "from PIL import Image; im = Image.open('" + ours.string() + "'); ";
        // Clearing the info drops a transparency entry inherited from the source; after
        // renumbering it could name a different colour.
        files.push_back({"quantized.png",
                         *python + " -c \"" + open +
                             "q = im.convert('RGB').quantize(16); q.info.clear(); q.save('" +
                             (dir / "quantized.png").string() + "')\"",
                         &expected});
        // Index 0 stays first and the other 15 are reversed, so the transparency given on saving
        // still names the sprite's colour 0.
        files.push_back({"remapped.png",
                         *python + " -c \"" + open +
                             "im.remap_palette([0] + list(range(15, 0, -1))).save('" +
                             (dir / "remapped.png").string() + "', transparency=0)\"",
                         &expected});
    }
    for (const Made& made : files) {
        SCOPED_TRACE(made.name);
        const Output run = Shell(made.command);
        ASSERT_EQ(run.status, 0) << run.text;
        RomImage blank = source;
        blank.Fill(kTiles, 256, 0x00);
        blank.WriteTo(dir / "rom.gba");
        const auto message =
            ImportBitmapImage(dir / made.name, dir / "rom.gba", Place(16, 32), En());
        ASSERT_EQ(message, std::nullopt) << message->text;
        // The tile bytes alone decide: however the program numbered its palette, they must be the
        // sprite's own indices.
        EXPECT_EQ(Range(ReadBytes(dir / "rom.gba"), kTiles, 256), Range(*made.result, kTiles, 256));
    }
}

// ---- data past the image, and chunks of no use ----

TEST(PngImport, ImageDataPastTheDeclaredRowsIsRefusedWithoutInflatingIt) {
    // 143 bytes: the rows exactly; then about 1 KiB more, and 2 GiB more in a 13 MB file.
    for (const std::size_t matches : {std::size_t{0}, std::size_t{4}, std::size_t{8'400'000}}) {
        SCOPED_TRACE(std::to_string(matches) + " matches");
        TempDir dir;
        RomImage rom(kTiles + 128 + 16, 0xEE);
        // The pixels are black, and a palette of zeros gives them a colour to match. With the 0xEE
        // filler the import would fail over colours instead of the surplus data.
        rom.Fill(kPalette, 32, 0x00);
        rom.WriteTo(dir / "rom.gba");
        auto png = ZerosPng(matches);
        if (matches == 0) {
            // The literal alone is one byte: 143 zeros more make the 144 bytes of the rows.
            png = PngBytes(
                RawPng{16,
                       16,
                       4,
                       3,
                       {16, {0, 0, 0}},
                       std::vector<std::vector<std::uint8_t>>(16, std::vector<std::uint8_t>(8))});
        }
        WriteBytes(dir / "f.png", png);
        const auto message = ImportBitmapImage(dir / "f.png", dir / "rom.gba", Place(16, 16), En());
        if (matches == 0) {
            EXPECT_EQ(message, std::nullopt) << message->text;
            continue;
        }
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text,
                  "Error during bitmap loading.\r\nThe PNG file is damaged: its image data goes on "
                  "past the rows its header declares.");
    }
}

TEST(PngImport, TextProfileAndUnknownChunksAreSkipped) {
    TempDir dir;
    RomImage rom(kTiles + 128 + 16, 0xEE);
    rom.Fill(kPalette, 32, 0x00);
    rom.WriteTo(dir / "rom.gba");
    const auto plain = PngBytes(PalettePng(4, 16));
    std::vector<std::uint8_t> extra;
    // A compressed text that inflates to 258 MB, a profile of garbage, and a private chunk.
    const auto bomb = ZerosPng(1'000'000);
    // Searches for the four letters of the chunk type; the end is moved back by one to leave out
    // the literal's terminating zero.
    const auto idat =
        std::search(bomb.begin(), bomb.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    // The chunk's layout is a keyword, its zero terminator and the compression method 0, after
    // which the zlib stream follows directly.
    std::vector<std::uint8_t> ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    // The chunk's length is the big-endian number in the 4 bytes before its type, and its data
    // starts right after the type. This lifts out the complete zlib stream.
    const auto length =
        static_cast<std::size_t>(idat[-4]) << 24 | static_cast<std::size_t>(idat[-3]) << 16 |
        static_cast<std::size_t>(idat[-2]) << 8 | static_cast<std::size_t>(idat[-1]);
    ztxt.insert(ztxt.end(), idat + 4, idat + 4 + static_cast<std::ptrdiff_t>(length));
    // PutChunk gives the three chunks correct lengths and checksums, so they are well formed on
    // the outside and it is their content or type that the import has to pass over.
    test::PutChunk(extra, "zTXt", ztxt);
    test::PutChunk(extra, "iCCP", {'p', 0, 0, 1, 2, 3});
    test::PutChunk(extra, "prVt", {1, 2, 3});
    auto png = plain;
    const auto plainIdat =
        std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    // A chunk begins with its length, 4 bytes before the type. Inserting there puts the extra
    // chunks between PLTE and IDAT without splitting either.
    png.insert(plainIdat - 4, extra.begin(), extra.end());
    WriteBytes(dir / "f.png", png);
    const auto message =
        ImportBitmap(dir / "f.png", dir / "rom.gba", Place(16, 16), ImportParts{true, true}, En());
    ASSERT_EQ(message, std::nullopt) << message->text;
    EXPECT_EQ(ReadBytes(dir / "rom.gba")[kTiles], 0x10);  // pixels 0 and 1 of the top row
}

TEST(ImageFiles, AFolderOrAFifoGivenAsAnImageIsRefusedByNameWithoutWaiting) {
    TempDir dir;
    RomImage(kTiles + 128 + 16, 0xEE).WriteTo(dir / "rom.gba");
    const auto before = ReadBytes(dir / "rom.gba");
    std::filesystem::create_directory(dir / "folder.png");
    std::filesystem::create_directory(dir / "folder.bmp");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. An
    // import that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    for (const auto& [name, what] : {std::pair{"folder.png", "a folder"},
                                     {"folder.bmp", "a folder"},
                                     {"fifo.png", "a FIFO"},
                                     {"fifo.bmp", "a FIFO"}}) {
        SCOPED_TRACE(name);
        const auto message =
            ImportBitmap(dir / name, dir / "rom.gba", Place(16, 16), ImportParts{true, true}, En());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text, "Error during bitmap loading.\r\n" + (dir / name).string() +
                                     " is " + what + ", not a regular file.");
    }
    // One comparison after the loop covers the four attempts, as the ROM is not written again in
    // between.
    EXPECT_EQ(ReadBytes(dir / "rom.gba"), before);
}

}  // namespace
}  // namespace kestrel
