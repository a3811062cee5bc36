/*
 * Works out cells, blocks and pixel writes from a sprite without changing it; applying the writes
 * is left to the caller. Cells are x, y positions in the frame, while the sprite stores its pixels
 * tile by tile, so the functions go through FramePixelIndex to reach a pixel and take its empty
 * result as outside the frame. Blocks are plain rows of indices. They can be turned into bytes and
 * back unchanged, or into an image and back through the sprite's palette, where a colour without
 * an entry makes the conversion fail.
 */
#include "display/frame_tools.h"

#include <algorithm>
#include <cstdio>

#include "display/color.h"
#include "display/drawing.h"

namespace kestrel {

// Without tiles the size is 0 x 0 whatever the columns and rows say, so no cell counts as inside
// and loops over the frame do not run.
GridCell FrameSize(const LoadedSprite& sprite) {
    if (TilesInFrame(sprite) == 0) {
        return {0, 0};
    }
    return {sprite.TileColumns * kTileSide, sprite.TileRows * kTileSide};
}

// Finds the tile, then the place within it. With tiles of side 8 in 4 columns, pixel 10, 9 lies in
// tile 1 * 4 + 1 = 5, at 1 * 8 + 2 = 10 within it, which gives 5 * 64 + 10 = 330.
std::optional<std::size_t> FramePixelIndex(const LoadedSprite& sprite, GridCell pixel) {
    const GridCell size = FrameSize(sprite);
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= size.x || pixel.y >= size.y) {
        return std::nullopt;
    }
    const std::int32_t tile = pixel.y / kTileSide * sprite.TileColumns + pixel.x / kTileSide;
    return static_cast<std::size_t>(tile) * kTilePixels +
           static_cast<std::size_t>(pixel.y % kTileSide * kTileSide + pixel.x % kTileSide);
}

// Collects the pixels of the start's index that are joined to it by their sides; diagonal contact
// does not count. A start outside the frame gives an empty region.
std::vector<GridCell> FillRegion(const LoadedSprite& sprite, GridCell start) {
    const auto first = FramePixelIndex(sprite, start);
    if (!first) {
        return {};
    }
    const std::uint8_t target = sprite.Pixels[*first];
    const GridCell size = FrameSize(sprite);
    std::vector<bool> seen(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y));
    // True only the first time a pixel is given. The seen grid runs row by row, unlike the sprite,
    // and has no bounds test, so the caller checks the index first.
    const auto mark = [&](GridCell p) {
        const std::size_t at = static_cast<std::size_t>(p.y) * static_cast<std::size_t>(size.x) +
                               static_cast<std::size_t>(p.x);
        const bool fresh = !seen[at];
        seen[at] = true;
        return fresh;
    };
    std::vector<GridCell> region{start};
    mark(start);
    // The region itself is the queue: each pixel found is visited once, in the order found.
    for (std::size_t next = 0; next < region.size(); ++next) {
        // A copy, not a reference: push_back below may move the vector's storage.
        const GridCell p = region[next];
        for (const GridCell n : {GridCell{p.x + 1, p.y}, GridCell{p.x - 1, p.y},
                                 GridCell{p.x, p.y + 1}, GridCell{p.x, p.y - 1}}) {
            const auto index = FramePixelIndex(sprite, n);
            if (index && sprite.Pixels[*index] == target && mark(n)) {
                region.push_back(n);
            }
        }
    }
    return region;
}

std::vector<GridCell> LineCells(GridCell a, GridCell b) {
    // The start is added here, so a line from a cell to itself still holds that cell.
    std::vector<GridCell> cells{a};
    const std::vector<GridCell> rest = StrokeLine(a, b);
    cells.insert(cells.end(), rest.begin(), rest.end());
    return cells;
}

// The corners may come in any order and both belong to the rectangle: 4 x 3 cells give 12 when
// filled and 10 as an outline.
std::vector<GridCell> RectangleCells(GridCell a, GridCell b, bool filled) {
    const std::int32_t left = std::min(a.x, b.x);
    const std::int32_t right = std::max(a.x, b.x);
    const std::int32_t top = std::min(a.y, b.y);
    const std::int32_t bottom = std::max(a.y, b.y);
    std::vector<GridCell> cells;
    for (std::int32_t y = top; y <= bottom; ++y) {
        for (std::int32_t x = left; x <= right; ++x) {
            if (filled || y == top || y == bottom || x == left || x == right) {
                cells.push_back({x, y});
            }
        }
    }
    return cells;
}

std::vector<GridCell> PixelsOfIndex(const LoadedSprite& sprite, std::uint8_t index) {
    std::vector<GridCell> cells;
    const GridCell size = FrameSize(sprite);
    for (std::int32_t y = 0; y < size.y; ++y) {
        for (std::int32_t x = 0; x < size.x; ++x) {
            // Needs no test, as x and y stay within the same FrameSize that FramePixelIndex
            // checks.
            if (sprite.Pixels[*FramePixelIndex(sprite, {x, y})] == index) {
                cells.push_back({x, y});
            }
        }
    }
    return cells;
}

// Both corners are included, hence the + 1 on the far edges. Edges are clamped, not cells: columns
// 30 to 40 in a frame 32 wide give edges 30 and 32, so a width of 2. Wholly outside, both edges
// meet and the size is 0, not negative.
FrameRect RectBetween(GridCell a, GridCell b, const LoadedSprite& sprite) {
    const GridCell size = FrameSize(sprite);
    const std::int32_t left = std::clamp(std::min(a.x, b.x), 0, size.x);
    const std::int32_t top = std::clamp(std::min(a.y, b.y), 0, size.y);
    const std::int32_t right = std::clamp(std::max(a.x, b.x) + 1, 0, size.x);
    const std::int32_t bottom = std::clamp(std::max(a.y, b.y) + 1, 0, size.y);
    return {left, top, right - left, bottom - top};
}

PixelBlock CopyBlock(const LoadedSprite& sprite, const FrameRect& rect) {
    PixelBlock block{rect.width, rect.height, {}};
    block.indices.reserve(static_cast<std::size_t>(rect.width) *
                          static_cast<std::size_t>(rect.height));
    for (std::int32_t y = 0; y < rect.height; ++y) {
        for (std::int32_t x = 0; x < rect.width; ++x) {
            const auto index = FramePixelIndex(sprite, {rect.x + x, rect.y + y});
            // A cell outside the frame still adds a 0, because the block needs width * height
            // entries to keep its rows aligned.
            block.indices.push_back(index ? sprite.Pixels[*index] : 0);
        }
    }
    return block;
}

// Reads the original while writing a copy; in place, the second half would read cells already
// overwritten. In a row of 4, horizontal puts cell 3 at 0 and cell 2 at 1.
PixelBlock FlippedBlock(const PixelBlock& block, bool horizontal) {
    PixelBlock flipped = block;
    for (std::int32_t y = 0; y < block.height; ++y) {
        for (std::int32_t x = 0; x < block.width; ++x) {
            flipped.indices[static_cast<std::size_t>(y * block.width + x)] =
                horizontal ? block.At(block.width - 1 - x, y) : block.At(x, block.height - 1 - y);
        }
    }
    return flipped;
}

// Unlike CopyBlock this does not test the cells, so the rectangle has to lie inside the block;
// Paste ensures that by taking the smaller of each size.
PixelBlock CopyOf(const PixelBlock& block, const FrameRect& rect) {
    PixelBlock part{rect.width, rect.height, {}};
    part.indices.reserve(static_cast<std::size_t>(rect.width) *
                         static_cast<std::size_t>(rect.height));
    for (std::int32_t y = 0; y < rect.height; ++y) {
        for (std::int32_t x = 0; x < rect.width; ++x) {
            part.indices.push_back(block.At(rect.x + x, rect.y + y));
        }
    }
    return part;
}

PixelBlock SolidBlock(std::int32_t width, std::int32_t height, std::uint8_t index) {
    return {width, height,
            std::vector<std::uint8_t>(
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height), index)};
}

// Width and height take two bytes each, low byte first, followed by one byte for each index: a
// width of 300 is stored as 44, 1. Sides above 65535 would lose their upper bits.
std::vector<std::uint8_t> BlockBytes(const PixelBlock& block) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + block.indices.size());
    for (const std::int32_t size : {block.width, block.height}) {
        bytes.push_back(static_cast<std::uint8_t>(size & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(size >> 8 & 0xFF));
    }
    for (const std::uint8_t index : block.indices) {
        bytes.push_back(index);
    }
    return bytes;
}

// Reads the layout of BlockBytes and demands an exact length: a 2 x 3 block takes 4 + 6 = 10
// bytes, and both 9 and 11 are refused. The product is computed as size_t because 65535 * 65535
// does not fit a 32-bit int.
std::optional<PixelBlock> BlockOfBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    const std::int32_t width = bytes[0] | bytes[1] << 8;
    const std::int32_t height = bytes[2] | bytes[3] << 8;
    const auto indices = bytes.subspan(4);
    if (width == 0 || height == 0 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        std::ranges::any_of(indices, [](std::uint8_t index) { return index >= 16; })) {
        return std::nullopt;
    }
    return PixelBlock{width, height, {indices.begin(), indices.end()}};
}

// Cells outside the frame yield no write, so a block may hang over any edge.
std::vector<PixelWrite> BlockWrites(const LoadedSprite& sprite, const PixelBlock& block,
                                    GridCell at) {
    std::vector<PixelWrite> writes;
    for (std::int32_t y = 0; y < block.height; ++y) {
        for (std::int32_t x = 0; x < block.width; ++x) {
            if (const auto index = FramePixelIndex(sprite, {at.x + x, at.y + y})) {
                writes.push_back({*index, block.At(x, y)});
            }
        }
    }
    return writes;
}

std::vector<std::uint32_t> BlockImage(const PixelBlock& block, const LoadedSprite& sprite) {
    std::vector<std::uint32_t> image;
    image.reserve(block.indices.size());
    for (const std::uint8_t index : block.indices) {
        // Index 0 and indices beyond the palette become fully transparent; the others get full
        // alpha.
        image.push_back(index == 0 || index >= sprite.Palette.size()
                            ? 0u
                            : 0xFF000000u |
                                  static_cast<std::uint32_t>(GbaColorToDib(sprite.Palette[index])));
    }
    return image;
}

namespace {

std::optional<std::uint8_t> MatchingIndex(std::uint32_t argb, const LoadedSprite& sprite) {
    // Only alpha 0 means index 0 regardless of colour; a partly transparent pixel is matched like
    // an opaque one.
    if ((argb >> 24) == 0) {
        return 0;
    }
    const std::uint32_t rgb = argb & 0xFFFFFFu;
    const auto red = static_cast<std::uint8_t>(rgb >> 16);
    const auto green = static_cast<std::uint8_t>(rgb >> 8);
    const auto blue = static_cast<std::uint8_t>(rgb);
    const auto stored = static_cast<std::uint16_t>(ReducedGbaColor(red, green, blue, 0) & 0x7FFF);
    for (std::size_t i = 0; i < sprite.Palette.size(); ++i) {
        const std::int16_t colour = sprite.Palette[i];
        // Matches either the exact colour BlockImage writes or one that reduces to the same 15
        // bits; the top bit is ignored on both sides. The lowest index wins when entries share a
        // colour, so an image need not return the indices it was made from.
        if (static_cast<std::uint32_t>(GbaColorToDib(colour)) == rgb ||
            (static_cast<std::uint16_t>(colour) & 0x7FFF) == stored) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

// All or nothing: the first pixel without a palette match ends the conversion, and its position
// and colour become the error text.
BlockOrError BlockOfImage(std::span<const std::uint32_t> argb, std::int32_t width,
                          std::int32_t height, const LoadedSprite& sprite) {
    if (width <= 0 || height <= 0 ||
        argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        // Neither block nor text: a bad size or too few pixels is reported without a message.
        return {};
    }
    PixelBlock block{width, height, {}};
    block.indices.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = argb[static_cast<std::size_t>(y * width + x)];
            const auto index = MatchingIndex(pixel, sprite);
            if (!index) {
                // Two numbers of up to 10 digits, the separators and 6 hex digits make at most 31
                // characters, plus the terminator.
                char text[40];
                std::snprintf(text, sizeof text, "%d, %d: #%06X", x, y, pixel & 0xFFFFFFu);
                return {std::nullopt, text};
            }
            block.indices.push_back(*index);
        }
    }
    return {std::move(block), {}};
}

}  // namespace kestrel
