/*
 * Draws small frames into a recording view and compares what arrives with colours looked up
 * through the sprite's palette. Sprite pixels are stored tile after tile, 64 to a tile, while
 * pictures run row by row, so the sprite test hinges on that reordering. The last test runs the
 * tile and sprite draws over damaged or undersized buffers and counts the pictures that reach each
 * view.
 */
#include "display/drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/color.h"
#include "display/recording_views.h"

namespace kestrel {
namespace {

using test::FrameSession;
using test::RecordingViews;

std::int32_t Dib(const LoadedSprite& sprite, std::uint8_t index) {
    return GbaColorToDib(sprite.Palette[index]);
}

TEST(DrawSprite, WritesTheFrameRowMajorFromTileMajorPixels) {
    RomSession session = FrameSession(2, 4);  // 16 x 32 pixels
    LoadedSprite& sprite = session.sprite;
    for (std::size_t i = 0; i < sprite.PixelCount(); ++i) {
        // 64 * 7 is a multiple of 16, so i * 7 alone would repeat in every tile. Adding i / 64
        // shifts the pattern from tile to tile, which makes a tile drawn in its neighbour's place
        // show up.
        sprite.Pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 64) % 16);
    }
    // Element 209 lies in tile 3, which starts at 192, at row 2 and column 1. In a frame two tiles
    // wide that tile begins at (8, 8), so the pixel is (9, 10), or 10 * 16 + 9 = 169 in the
    // picture. The fill left 10 here, so 11 stands out.
    sprite.Pixels[209] = 11;
    std::vector<std::int32_t> screen(sprite.Pixels.size(), 0);
    RecordingViews views;
    DrawSprite(sprite, screen, views);

    ASSERT_EQ(views.images.size(), 1u);
    const test::DrawnImage& image = views.images[0];
    EXPECT_EQ(image.view, View::picViewSprite);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.pixels.size(), 16u * 32u);
    EXPECT_EQ(image.pixels[169], Dib(sprite, 11));  // frame pixel (9, 10)
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Tile number times 64, plus the place inside the tile: the inverse of the walk the
            // draw has to make.
            const int element = ((y / 8) * 2 + x / 8) * 64 + (y % 8) * 8 + x % 8;
            const std::int32_t expected = Dib(sprite, sprite.Pixels[element]);
            ASSERT_EQ(screen[y * 16 + x], expected) << x << ", " << y;
            ASSERT_EQ(image.pixels[y * 16 + x], expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(screen[512], 0) << "the extra element stays untouched";
}

TEST(DrawPalette, SwatchesRunTwoPerRowFromTopLeft) {
    RomSession session = FrameSession(1, 1);
    std::array<std::int32_t, 16> paletteBits{};
    RecordingViews views;
    DrawPalette(session.sprite, paletteBits, views);

    ASSERT_EQ(views.images.size(), 1u);
    const test::DrawnImage& image = views.images[0];
    EXPECT_EQ(image.view, View::picSelectPalette);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 8);
    const auto swatch = [&](int column, int row) { return image.pixels[row * 2 + column]; };
    EXPECT_EQ(swatch(0, 0), Dib(session.sprite, 0));
    EXPECT_EQ(swatch(1, 0), Dib(session.sprite, 1));
    EXPECT_EQ(swatch(0, 1), Dib(session.sprite, 2));
    EXPECT_EQ(swatch(1, 7), Dib(session.sprite, 15));
    // The caller's buffer must end up with the same 16 colours, in the same order, as the picture.
    EXPECT_TRUE(std::equal(paletteBits.begin(), paletteBits.end(), image.pixels.begin()));
}

TEST(DrawTile, ShowsTheSelectedTileOnly) {
    RomSession session = FrameSession(2, 2);
    LoadedSprite& sprite = session.sprite;
    for (std::size_t i = 0; i < 64; ++i) {
        sprite.Pixels[3 * 64 + i] = static_cast<std::uint8_t>(i % 16);
    }
    RecordingViews views;
    DrawTile(sprite, 3, views);

    ASSERT_EQ(views.images.size(), 1u);
    const test::DrawnImage& image = views.images[0];
    EXPECT_EQ(image.view, View::picEditTile);
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(image.pixels[i], Dib(sprite, static_cast<std::uint8_t>(i % 16))) << i;
    }
}

// A draw that would read or write outside its buffers, or meets a pixel that is no palette
// index, leaves its view as it was.
TEST(Drawing, DrawsOnlyWhatTheBuffersHoldWhole) {
    struct Case {
        const char* what;
        std::int32_t columns, rows, selectedTile;
        std::size_t pixels, screen;  // buffer sizes, 0 for N + 1
        bool badPixel;
        bool tileDrawn, spriteDrawn;
    };
    // A 2 x 2 frame has 256 pixels and `Pixels` normally holds 257; cut to 256, it stops both
    // draws. A screen of 255 stops the sprite alone, because DrawTile takes no screen buffer. The
    // bad pixel stops both, since element 5 belongs to tile 0 and to the frame.
    const Case cases[] = {
        {"no columns", 0, 4, 0, 0, 0, false, false, false},
        {"no rows", 2, 0, 0, 0, 0, false, false, false},
        {"negative size", -2, -4, 0, 0, 0, false, false, false},
        {"tile past the frame", 2, 2, 4, 0, 0, false, false, true},
        {"negative tile", 2, 2, -1, 0, 0, false, false, true},
        {"Pixels without its extra element", 2, 2, 0, 256, 0, false, false, false},
        {"screen buffer too short", 2, 2, 0, 0, 255, false, true, false},
        {"pixel value 16 in the tile", 2, 2, 0, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        RomSession session = FrameSession(c.columns, c.rows);
        LoadedSprite& sprite = session.sprite;
        if (c.pixels != 0) {
            sprite.Pixels.resize(c.pixels);
        }
        std::vector<std::int32_t> screen(c.screen != 0 ? c.screen : sprite.Pixels.size());
        if (c.badPixel) {
            sprite.Pixels[5] = 16;
        }
        RecordingViews views;
        DrawTile(sprite, c.selectedTile, views);
        DrawSprite(sprite, screen, views);
        EXPECT_EQ(views.Count(View::picEditTile), c.tileDrawn ? 1 : 0) << c.what;
        EXPECT_EQ(views.Count(View::picViewSprite), c.spriteDrawn ? 1 : 0) << c.what;
    }
}

}  // namespace
}  // namespace kestrel
