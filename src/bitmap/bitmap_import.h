#pragma once
// The writers that carry a 16-colour bitmap's pixels or colours into the ROM: the exact
// inverses of the export.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "rom/message.h"
#include "rom/rom_writer.h"
#include "rom/string_table.h"

namespace kestrel {

// The bitmap's pixel rows, read where its bfOffBits says, become the w x h frame's tiles at
// SpriteOff. Refused before any ROM byte is written, with string 4002 and a line saying what is
// wrong, when the bitmap is not an uncompressed 4-bit bottom-up bitmap of exactly w x h pixels
// or is shorter than its pixel rows; refused too for a frame that is not tile-aligned and for a
// target range that does not lie wholly inside the ROM.
std::optional<Message> ImportBitmapImage(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& romPath,
                                         std::int32_t SpriteOff, std::int16_t WidthB,
                                         std::int16_t HeightB, const StringTable& strings,
                                         const WritePolicy& writes = {});

// The bitmap's 16 colour-table entries, read at 14 + biSize, become the 16 stored colours at
// `paletteOffset` (bit 15 clear). A table of fewer than 16 entries (biClrUsed) is refused, as
// are the bitmaps the image writer refuses for their kind or length.
std::optional<Message> ImportBitmapPalette(const std::filesystem::path& romPath,
                                           std::int32_t paletteOffset,
                                           const std::filesystem::path& bitmapPath,
                                           const StringTable& strings,
                                           const WritePolicy& writes = {});

// Each writes through WriteRomRanges with `writes`, so a failed write leaves the ROM as it was.

// Both parts, or either, as the import dialog's Save and `kestrel-cli import` choose them. Every
// chosen part is read and checked, and both target ranges are checked against the ROM, before
// the first byte is written: a refusal of either part leaves the ROM as it was.
struct ImportParts {
    bool image = true;
    bool palette = false;
};
std::optional<Message> ImportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, std::int32_t SpriteOff,
                                    std::int16_t WidthB, std::int16_t HeightB,
                                    std::int32_t PaletteOffset, ImportParts parts,
                                    const StringTable& strings, const WritePolicy& writes = {});

}  // namespace kestrel
