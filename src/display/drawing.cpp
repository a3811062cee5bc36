/*
 * Turns a loaded sprite's tiles and 16-colour palette into 32-bit images. The Draw functions hand
 * theirs to a ViewSink, while FrameImage returns its pixels. The tile and frame paths first ask
 * TilesInFrame, whose check of the buffer length is what lets them index Pixels without further
 * bounds tests; a pixel is then compared with the palette size before it is looked up.
 */
#include "display/drawing.h"

#include <algorithm>
#include <limits>

#include "display/color.h"

namespace kestrel {

namespace {

using DibPalette = std::array<std::int32_t, 16>;

DibPalette DibColours(const std::array<std::int16_t, 16>& palette) {
    DibPalette dib{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        dib[i] = GbaColorToDib(palette[i]);
    }
    return dib;
}

}  // namespace

std::int32_t TilesInFrame(const LoadedSprite& sprite) {
    // Keeps the frame's pixel width and height (TileColumns * 8, TileRows * 8) in 32 bits.
    constexpr std::int32_t kMaxTiles = std::numeric_limits<std::int32_t>::max() / kTileSide;
    const std::int32_t columns = sprite.TileColumns;
    const std::int32_t rows = sprite.TileRows;
    if (columns <= 0 || rows <= 0 || columns > kMaxTiles || rows > kMaxTiles) {
        return 0;
    }
    // Multiplied in 64 bits, because two sides that each pass the test above can still overflow
    // 32.
    const auto tiles = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
    // The division rounds down, so a tile that is only partly in the buffer does not count.
    if (tiles > sprite.PixelCount() / kTilePixels) {
        return 0;
    }
    return static_cast<std::int32_t>(tiles);
}

void DrawPalette(const LoadedSprite& sprite, std::span<std::int32_t, 16> paletteBits,
                 ViewSink& views) {
    const DibPalette dib = DibColours(sprite.Palette);
    std::copy(dib.begin(), dib.end(), paletteBits.begin());
    views.DrawPixels(paletteBits, View::picSelectPalette, 2, 8);
}

void DrawTile(const LoadedSprite& sprite, std::int32_t tile, ViewSink& views) {
    // A frame without tiles gives a count of 0, so this refuses any number for it.
    if (tile < 0 || tile >= TilesInFrame(sprite)) {
        return;
    }
    const DibPalette dib = DibColours(sprite.Palette);
    const auto first = sprite.Pixels.begin() + static_cast<std::ptrdiff_t>(tile) * kTilePixels;
    // Filled completely before it is drawn, so a bad pixel leaves the view as it was.
    std::array<std::int32_t, kTilePixels> image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::uint8_t index = first[static_cast<std::ptrdiff_t>(i)];
        if (index >= dib.size()) {
            return;
        }
        image[i] = dib[index];
    }
    views.DrawPixels(image, View::picEditTile, kTileSide, kTileSide);
}

void DrawSprite(const LoadedSprite& sprite, std::span<std::int32_t> screen, ViewSink& views) {
    const std::int32_t tiles = TilesInFrame(sprite);
    const auto count = static_cast<std::size_t>(tiles) * kTilePixels;
    if (tiles == 0 || screen.size() < count) {
        return;
    }
    const DibPalette dib = DibColours(sprite.Palette);
    const auto columns = static_cast<std::size_t>(sprite.TileColumns);
    const auto rows = static_cast<std::size_t>(sprite.TileRows);
    const std::size_t width = columns * kTileSide;
    const std::uint8_t* source = sprite.Pixels.data();
    for (std::size_t tileRow = 0; tileRow < rows; ++tileRow) {
        for (std::size_t tileCol = 0; tileCol < columns; ++tileCol) {
            for (std::size_t py = 0; py < kTileSide; ++py) {
                // With 4 columns a row is 32 pixels wide: tile row 1, tile column 2, pixel row 3
                // starts at (8 + 3) * 32 + 16 = 368.
                std::int32_t* target =
                    screen.data() + (tileRow * kTileSide + py) * width + tileCol * kTileSide;
                for (std::size_t px = 0; px < kTileSide; ++px) {
                    if (source[px] >= dib.size()) {
                        // What was written so far stays in screen, but nothing is handed to the
                        // view.
                        return;
                    }
                    target[px] = dib[source[px]];
                }
                // The source runs straight on, since a tile's 64 pixels lie together; only the
                // target jumps from row to row.
                source += kTileSide;
            }
        }
    }
    views.DrawPixels(std::span<const std::int32_t>(screen.data(), count), View::picViewSprite,
                     sprite.TileColumns * kTileSide, sprite.TileRows * kTileSide);
}

std::vector<std::int32_t> FrameImage(const LoadedSprite& sprite) {
    const std::int32_t tiles = TilesInFrame(sprite);
    const DibPalette dib = DibColours(sprite.Palette);
    const auto columns = static_cast<std::size_t>(sprite.TileColumns);
    const std::size_t width = columns * kTileSide;
    // Without tiles the image is empty and the loop does not run, so its divisions by columns
    // never meet a 0.
    std::vector<std::int32_t> image(static_cast<std::size_t>(tiles) * kTilePixels);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::uint8_t index = sprite.Pixels[i];
        if (index >= dib.size()) {
            return {};
        }
        // With 4 columns, pixel 404 lies in tile 6 at offset 20: x is 2 * 8 + 4 = 20 and y is 1 *
        // 8 + 2 = 10.
        const std::size_t tile = i / kTilePixels;
        const std::size_t x = tile % columns * kTileSide + i % kTileSide;
        const std::size_t y = tile / columns * kTileSide + i % kTilePixels / kTileSide;
        image[y * width + x] = dib[index];
    }
    return image;
}

}  // namespace kestrel
