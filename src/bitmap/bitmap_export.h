#pragma once
// The export of one frame as a 16-colour bitmap file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "rom/file_operations.h"
#include "rom/message.h"

namespace kestrel {

// The whole file for a w x h frame (w, h tile-aligned): headers, the 16 colours of
// `paletteBytes` (32 bytes as the ROM stores them), the zero area to offset 373 and the tile
// bytes of `tiles` (w * h / 2) with their nibbles swapped, bottom image row first.
std::vector<std::uint8_t> ComposeBitmap(std::span<const std::uint8_t> paletteBytes,
                                        std::span<const std::uint8_t> tiles, std::int64_t width,
                                        std::int64_t height);

// Reads the frame's tiles at SpriteOff and its colours at PaletteOffset from the ROM and writes
// the bitmap file, replacing a file of that name only once the new one is complete. A frame
// that is not tile-aligned, a range outside the ROM or a failed write gives the message and
// leaves any existing file as it was and no temporary file behind.
std::optional<Message> ExportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, std::int32_t SpriteOff,
                                    std::int16_t HeightB, std::int16_t WidthB,
                                    std::int32_t PaletteOffset,
                                    const FileOperations& files = PosixFileOperations());

}  // namespace kestrel
