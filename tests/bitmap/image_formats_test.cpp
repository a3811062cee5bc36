/*
 * Holds each format in ImageFormats() to one contract, so a format added to that list is exercised
 * here too, though the literal filter texts would then need updating. Synthetic colours and tiles
 * go through Compose, and Decode must return them by colour, by index and, where the description
 * says so, as a sheet. The lookups by name, extension, type and leading bytes must lead back to
 * the same format object, which is why pointers are compared. Last, the dialog filter strings are
 * split up again and matched against the formats offered for each use, including the numbering
 * that selects one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "bitmap/image_formats.h"
#include "rom/error.h"

namespace kestrel {
namespace {

// 16 different stored colours, bit 15 clear, every channel in use.
std::array<std::uint8_t, 32> Colours() {
    std::array<std::uint8_t, 32> colours{};
    for (int i = 0; i < 16; ++i) {
        // Red is i, green 31 - i and blue 7i modulo 32, five bits each. For i = 1 that is 1 | 30
        // << 5 | 7 << 10 = 0x1FC1, stored low byte first as C1 1F.
        const int colour = i | (31 - i) << 5 | ((7 * i) % 32) << 10;
        colours[2 * i] = static_cast<std::uint8_t>(colour);
        colours[2 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
    }
    return colours;
}

// Every index in every nibble position, in no tile-aligned pattern.
std::vector<std::uint8_t> Tiles(std::int64_t width, std::int64_t height) {
    // Two 4-bit pixels share a byte, so an 8 x 8 tile takes 32 bytes.
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(width * height / 2));
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        tiles[n] = static_cast<std::uint8_t>(n * 37 + n / 7 + 11);
    }
    return tiles;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The lambda takes an unsigned char because std::toupper is undefined for negative values
    // other than EOF, which a plain char could hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Refused as a whole or in its image part.
bool Refused(const ImageFormat& format, std::span<const std::uint8_t> file,
             const PictureRequest& request) {
    try {
        // Decode can refuse in two ways: by throwing, or by returning a picture whose imageRefusal
        // says why. An error of another kind counts as not refused, so the expectation fails
        // instead of passing for the wrong reason.
        return !format.Decode(file, request).imageRefusal.empty();
    } catch (const KestrelError& error) {
        return error.Kind() == ErrorKind::InvalidBitmap;
    }
}

TEST(ImageFormats, EveryFormatGivesBackWhatItWasGivenAtEverySize) {
    const struct {
        std::int64_t width;
        std::int64_t height;
    } sizes[] = {{8, 8}, {16, 32}, {64, 64}, {32, 16}, {24, 8}};
    const auto colours = Colours();
    // The sprite's palette in another order: each pixel must come back as the index of its
    // colour there. Colour 0 stays in place, as a format may mark it transparent.
    const auto moved = [](int i) { return i == 0 ? 0 : 16 - i; };
    std::array<std::uint8_t, 32> reordered{};
    for (int i = 0; i < 16; ++i) {
        // The colour moves to its new slot while the pixels in the file keep their old numbers.
        // The mapping is its own inverse (1 goes to 15 and 15 to 1), so the same function also
        // renumbers the expected tiles below.
        reordered[2 * moved(i)] = colours[2 * i];
        reordered[2 * moved(i) + 1] = colours[2 * i + 1];
    }
    for (const ImageFormat* format : ImageFormats()) {
        const ImageFormatDescription& d = format->Description();
        for (const auto [w, h] : sizes) {
            SCOPED_TRACE(std::string(d.name) + " " + std::to_string(w) + " x " + std::to_string(h));
            const std::vector<std::uint8_t> tiles = Tiles(w, h);
            if (d.frame) {
                const auto file = format->Compose(colours, tiles, w, h);
                // The signature in the composed bytes must be enough to find the format again,
                // without a file name.
                EXPECT_EQ(&FormatOfBytes(std::string(file.begin(), file.end())), format);
                const DecodedPicture own = format->Decode(file, {w, h, 1, colours, false});
                EXPECT_EQ(own.imageRefusal, "");
                EXPECT_EQ(own.tiles, tiles);
                EXPECT_EQ(own.width, w);
                EXPECT_EQ(own.height, h);
                // By index no palette is needed to match against, so the colours may be empty and
                // the stored numbers must come back as they are.
                EXPECT_EQ(format->Decode(file, {w, h, 1, {}, true}).tiles, tiles);
                if (d.palette) {
                    EXPECT_EQ(own.paletteRefusal, "");
                    EXPECT_EQ(own.colours, colours);
                    const DecodedPicture matched =
                        format->Decode(file, {w, h, 1, reordered, false});
                    ASSERT_EQ(matched.imageRefusal, "");
                    std::vector<std::uint8_t> expected = tiles;
                    for (std::uint8_t& b : expected) {
                        // Both nibbles are mapped separately because each is a pixel of its own:
                        // 0x1F becomes 0xF1.
                        b = static_cast<std::uint8_t>(moved(b >> 4) << 4 | moved(b & 0x0F));
                    }
                    EXPECT_EQ(matched.tiles, expected);
                }
                // A frame of another size is refused, not misread.
                EXPECT_TRUE(Refused(*format, file, {w + 8, h, 1, colours, false}));
            }
            if (d.readsSheets) {
                // Three frames side by side. The request's third number is an upper limit on them:
                // 4 lets the sheet through at its real width, while 2 refuses it.
                const std::vector<std::uint8_t> sheet = Tiles(3 * w, h);
                const auto file = format->Compose(colours, sheet, 3 * w, h);
                const DecodedPicture read = format->Decode(file, {w, h, 4, colours, false});
                EXPECT_EQ(read.imageRefusal, "");
                EXPECT_EQ(read.width, 3 * w);
                EXPECT_EQ(read.tiles, sheet);
                EXPECT_TRUE(Refused(*format, file, {w, h, 2, colours, false}));
            }
        }
    }
}

TEST(ImageFormats, EachIsFoundByItsNamesAndNoTwoShareOne) {
    std::set<std::string_view> names;
    std::set<std::string_view> extensions;
    std::set<ImageFileType> types;
    for (const ImageFormat* format : ImageFormats()) {
        const ImageFormatDescription& d = format->Description();
        SCOPED_TRACE(std::string(d.name));
        // insert().second is false for a value already in the set, which is how a name, type or
        // extension shared by two formats is caught.
        EXPECT_TRUE(names.insert(d.name).second);
        EXPECT_TRUE(types.insert(d.type).second);
        EXPECT_FALSE(d.signature.empty());
        EXPECT_FALSE(d.noun.empty());
        EXPECT_FALSE(d.filter.empty());
        EXPECT_EQ(FormatNamed(d.name), format);
        EXPECT_EQ(&FormatOf(d.type), format);
        ASSERT_FALSE(d.extensions.empty());
        for (const std::string_view extension : d.extensions) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
            EXPECT_TRUE(extension.starts_with('.')) << extension;
            EXPECT_TRUE(std::none_of(extension.begin(), extension.end(), [](unsigned char c) {
                return std::isupper(c);
            })) << extension;
            for (const std::string& name :
                 {"/p/0_0" + std::string(extension), "/p/0_0" + Upper(extension)}) {
                EXPECT_EQ(FormatOfName(name), format) << name;
                EXPECT_EQ(ImageFileTypeOf(name), d.type) << name;
            }
        }
    }
    // An extension must be the last one and must follow a name: "/p/0_0.bmp.txt" ends in another,
    // and "/p/.png" is a dot file without one.
    for (const char* other : {"/p/0_0.gba", "/p/0_0", "/p/bmp", "/p/0_0.bmp.txt", "/p/.png"}) {
        EXPECT_EQ(FormatOfName(other), nullptr) << other;
    }
    EXPECT_EQ(FormatNamed("gif"), nullptr);
    EXPECT_EQ(FormatNamed(""), nullptr);
    // Bytes of no format go to the first, whose decoder then says what is wrong.
    EXPECT_EQ(&DefaultFormat(), ImageFormats().front());
    EXPECT_EQ(&FormatOfBytes("GIF89a"), &DefaultFormat());
    EXPECT_EQ(&FormatOfBytes(""), &DefaultFormat());
    EXPECT_TRUE(SheetFormat().Description().writesSheets);
}

// "Name (*.a *.b)|*.a;*.b|..." as (description, patterns) pairs.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t at = 0;
    while (at < filter.size()) {
        const std::size_t bar = filter.find('|', at);
        // With no bar found, bar + 1 wraps to 0 and this search merely starts over; the check
        // below still rejects the entry. For "PNG image (*.png)|*.png|" bar is 17 and end is 23,
        // so the next entry would start at 24, the end of the text.
        const std::size_t end = filter.find('|', bar + 1);
        if (bar == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "unterminated entry in " << filter;
            break;
        }
        entries.emplace_back(filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1));
        at = end + 1;
    }
    return entries;
}

TEST(ImageFormats, DialogFiltersAreBuiltFromTheList) {
    // The texts the dialogs have always shown.
    EXPECT_EQ(DialogFilter(FileUse::FrameExport), "Bitmaps (*.bmp)|*.bmp|PNG image (*.png)|*.png|");
    EXPECT_EQ(DialogFilter(FileUse::FrameImport),
              "All images (*.bmp *.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|PNG image "
              "(*.png)|*.png|");
    EXPECT_EQ(DialogFilter(FileUse::SheetExport), "PNG image (*.png)|*.png|");
    EXPECT_EQ(DialogFilter(FileUse::SheetImport), "PNG image (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|");

    // The literals above pin the wording. This loop derives the same structure from the
    // descriptions, so the order of entries and the order of formats cannot drift apart unnoticed.
    for (const FileUse use :
         {FileUse::FrameExport, FileUse::FrameImport, FileUse::SheetExport, FileUse::SheetImport}) {
        const auto offered = FormatsFor(use);
        auto entries = Entries(DialogFilter(use));
        ASSERT_FALSE(offered.empty());
        if (use == FileUse::FrameImport) {
            // The first entry names every extension of every offered format, in both halves.
            ASSERT_FALSE(entries.empty());
            const auto [all, patterns] = entries.front();
            EXPECT_TRUE(all.starts_with("All images ("));
            for (const ImageFormat* format : offered) {
                for (const std::string_view extension : format->Description().extensions) {
                    const std::string pattern = "*" + std::string(extension);
                    EXPECT_NE(all.find(pattern), std::string::npos) << pattern;
                    EXPECT_NE(patterns.find(pattern), std::string::npos) << pattern;
                }
            }
            // With the combined entry gone, entries[i] and offered[i] speak of the same format.
            // Filter index 1, the combined entry, stands for the first format offered.
            entries.erase(entries.begin());
            EXPECT_EQ(&FormatOfFilter(use, 1), offered.front());
        }
        ASSERT_EQ(entries.size(), offered.size());
        // Filter indices count from 1, and the combined entry of FrameImport takes 1, so its first
        // single format is 2.
        const int first = use == FileUse::FrameImport ? 2 : 1;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const ImageFormatDescription& d = offered[i]->Description();
            EXPECT_EQ(entries[i].first.substr(0, d.filter.size()), d.filter);
            // Position 0 of the pattern is the asterisk; the extension with its dot starts at 1.
            EXPECT_EQ(entries[i].second.substr(1, d.extensions.front().size()),
                      d.extensions.front());
            EXPECT_EQ(&FormatOfFilter(use, first + static_cast<int>(i)), offered[i]);
        }
        // An index the dialog should never report still picks a format.
        EXPECT_EQ(&FormatOfFilter(use, 0), offered.front());
        EXPECT_EQ(&FormatOfFilter(use, 99), offered.front());
    }
    for (const ImageFormat* format : ImageFormats()) {
        const ImageFormatDescription& d = format->Description();
        // Membership must agree with the description's flags in both directions: a format that
        // lacks the flag must also be missing from the dialog.
        const auto listed = [&](FileUse use) {
            const auto offered = FormatsFor(use);
            return std::find(offered.begin(), offered.end(), format) != offered.end();
        };
        EXPECT_EQ(listed(FileUse::FrameExport), d.frame) << d.name;
        EXPECT_EQ(listed(FileUse::FrameImport), d.frame) << d.name;
        EXPECT_EQ(listed(FileUse::SheetExport), d.writesSheets) << d.name;
        EXPECT_EQ(listed(FileUse::SheetImport), d.readsSheets) << d.name;
    }
}

}  // namespace
}  // namespace kestrel
