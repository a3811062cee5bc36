#include "bitmap/bitmap_layout.h"

namespace kestrel {

std::int64_t TileByteToBitmapOffset(std::int64_t n, std::int64_t width, std::int64_t height) {
    const std::int64_t tilesPerRow = width / 8;
    const std::int64_t t = n / 32;
    const std::int64_t y = (n % 32) / 4;
    const std::int64_t x = n % 4;
    const std::int64_t tc = t % tilesPerRow;
    const std::int64_t tr = t / tilesPerRow;
    const std::int64_t r = 8 * tr + y;
    return kBitmapPixelOffset + (height - 1 - r) * (width / 2) + 4 * tc + x;
}

}  // namespace kestrel
