/*
 * Decides which frames a bitmap can hold, how long the exported file is, and where each tile byte
 * lies among the bitmap's bottom-up pixel rows.
 */
#include "bitmap/bitmap_layout.h"

#include <algorithm>
#include <string>

#include "rom/error.h"

namespace kestrel {

bool IsTileAlignedFrame(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width % 8 == 0 && height % 8 == 0;
}

void RequireTileAlignedFrame(std::int64_t width, std::int64_t height) {
    if (!IsTileAlignedFrame(width, height)) {
        throw KestrelError(ErrorKind::InvalidSpriteSize,
                           "The frame is " + std::to_string(width) + " x " +
                               std::to_string(height) +
                               " pixels; only frames whose width and height are positive "
                               "multiples of 8 can be exchanged with a bitmap.");
    }
}

std::int64_t ExportedBitmapSize(std::int64_t width, std::int64_t height) {
    // A 16 x 16 frame needs 118 + 128 = 246 bytes and is raised to 374; a 32 x 32 frame takes 118
    // + 512 = 630.
    return std::max(kBitmapPixelOffset + FrameByteCount(width, height), kBitmapMinimumSize);
}

// For n = 37 in a 16 x 16 frame: tile 1, row 1 and byte 1 within it, so tc = 1, tr = 0, r = 1, and
// the offset is (16 - 1 - 1) * 8 + 4 + 1 = 117.
std::int64_t TileByteToPixelDataOffset(std::int64_t n, std::int64_t width, std::int64_t height) {
    const std::int64_t tilesPerRow = width / 8;
    const std::int64_t t = n / 32;
    const std::int64_t y = (n % 32) / 4;
    const std::int64_t x = n % 4;
    const std::int64_t tc = t % tilesPerRow;
    const std::int64_t tr = t / tilesPerRow;
    const std::int64_t r = 8 * tr + y;
    return (height - 1 - r) * (width / 2) + 4 * tc + x;
}

}  // namespace kestrel
