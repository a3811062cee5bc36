#pragma once
// The 4-bit tile format: each byte holds two horizontally adjacent pixels, the low nibble the
// left one. Tiles follow each other without gaps, so a frame's bytes map one-to-one onto the
// tile-major Pixels buffer (element tile * 64 + y * 8 + x).

#include <cstdint>
#include <span>
#include <vector>

namespace kestrel {

inline constexpr std::int64_t kTileBytes = 32;
inline constexpr std::int64_t kTilePixels = 64;

// Fills pixels[2k] and pixels[2k + 1] from tileBytes[k]; `pixels` holds at least twice as many.
void DecodeTiles(std::span<const std::uint8_t> tileBytes, std::span<std::uint8_t> pixels);

// The inverse: byte k is pixels[2k] | pixels[2k + 1] << 4, for an even count of pixels.
std::vector<std::uint8_t> PackTiles(std::span<const std::uint8_t> pixels);

}  // namespace kestrel
