#pragma once
// The 16-colour bitmap layout that the export writes and the import reads back.

#include <cstdint>

namespace kestrel {

// Field offsets of the 14-byte file header and the 40-byte information header.
inline constexpr std::int64_t kBfType = 0;
inline constexpr std::int64_t kBfSize = 2;
inline constexpr std::int64_t kBfOffBits = 10;
inline constexpr std::int64_t kBiSize = 14;
inline constexpr std::int64_t kBiWidth = 18;
inline constexpr std::int64_t kBiHeight = 22;
inline constexpr std::int64_t kBiPlanes = 26;
inline constexpr std::int64_t kBiBitCount = 28;
inline constexpr std::int64_t kBiCompression = 30;
inline constexpr std::int64_t kBiSizeImage = 34;
inline constexpr std::int64_t kBiClrUsed = 46;
inline constexpr std::int64_t kBitmapHeadersSize = 54;
inline constexpr std::int64_t kFileHeaderSize = 14;
inline constexpr std::int64_t kInfoHeaderSize = 40;

inline constexpr std::int64_t kBitmapColorTableOffset = 54;
inline constexpr std::int64_t kBitmapColorCount = 16;
inline constexpr std::int64_t kBitmapPixelOffset = 118;
inline constexpr std::int64_t kBitmapMinimumSize = 374;  // the zero area runs to offset 373

// Only frames of whole tiles can be exchanged: both sides positive multiples of 8.
bool IsTileAlignedFrame(std::int64_t width, std::int64_t height);
// Throws KestrelError InvalidSpriteSize, saying why, unless the frame is tile-aligned.
void RequireTileAlignedFrame(std::int64_t width, std::int64_t height);

// Bytes of a w x h frame's 4-bit data, in the ROM and in the bitmap alike.
inline std::int64_t FrameByteCount(std::int64_t width, std::int64_t height) {
    return width * height / 2;
}

// Length of the file the export writes for a w x h frame.
std::int64_t ExportedBitmapSize(std::int64_t width, std::int64_t height);

// Offset, from the first pixel row byte, of tile byte n of a w x h frame (w, h positive
// multiples of 8): rows are stored bottom row first, w / 2 bytes each, tiles of 8 rows of
// 4 bytes.
std::int64_t TileByteToPixelDataOffset(std::int64_t n, std::int64_t width, std::int64_t height);

// The same in a file whose pixel rows start at 118, as the export writes them.
inline std::int64_t TileByteToBitmapOffset(std::int64_t n, std::int64_t width,
                                           std::int64_t height) {
    return kBitmapPixelOffset + TileByteToPixelDataOffset(n, width, height);
}

}  // namespace kestrel
