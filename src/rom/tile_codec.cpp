/*
 * Converts between packed 4-bit tile bytes and one-byte pixels, with the same nibble order both
 * ways, so decoding and packing again gives the same bytes.
 */
#include "rom/tile_codec.h"

namespace kestrel {

void DecodeTiles(std::span<const std::uint8_t> tileBytes, std::span<std::uint8_t> pixels) {
    // Stops at the shorter span, so `pixels` is never overrun. Byte 0x3A gives pixels 10 and 3.
    for (std::size_t k = 0; k < tileBytes.size() && 2 * k + 1 < pixels.size(); ++k) {
        pixels[2 * k] = tileBytes[k] & 0x0F;
        pixels[2 * k + 1] = static_cast<std::uint8_t>(tileBytes[k] >> 4);
    }
}

std::vector<std::uint8_t> PackTiles(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> bytes(pixels.size() / 2);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] =
            static_cast<std::uint8_t>((pixels[2 * k] & 0x0F) | ((pixels[2 * k + 1] & 0x0F) << 4));
    }
    return bytes;
}

}  // namespace kestrel
