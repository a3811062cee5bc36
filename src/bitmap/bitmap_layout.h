#pragma once
// The 16-colour bitmap layout that the export writes and the import reads back.

#include <cstdint>

namespace kestrel {

inline constexpr std::int64_t kBitmapColorTableOffset = 54;
inline constexpr std::int64_t kBitmapPixelOffset = 118;
inline constexpr std::int64_t kBitmapMinimumSize = 374;  // the zero area runs to offset 373

// Bitmap offset of tile byte n of a w x h frame (w, h positive multiples of 8): rows are stored
// bottom row first, w / 2 bytes each, tiles of 8 rows of 4 bytes.
std::int64_t TileByteToBitmapOffset(std::int64_t n, std::int64_t width, std::int64_t height);

}  // namespace kestrel
