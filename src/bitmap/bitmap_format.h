#pragma once
// The 16-colour bitmap's own composer, which its format (bitmap_format.cpp) writes through the
// image-format interface; callers that need the bytes of the export's layout directly use it.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrel {

// The whole file for a w x h frame (w, h tile-aligned): headers, the 16 colours of
// `paletteBytes` (32 bytes as the ROM stores them), the zero area to offset 373 and the tile
// bytes of `tiles` (w * h / 2) with their nibbles swapped, bottom image row first.
std::vector<std::uint8_t> ComposeBitmap(std::span<const std::uint8_t> paletteBytes,
                                        std::span<const std::uint8_t> tiles, std::int64_t width,
                                        std::int64_t height);

}  // namespace kestrel
