#pragma once
// The export of one frame as a 16-colour bitmap or an indexed PNG file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/image_format.h"
#include "rom/frame_place.h"
#include "rom/message.h"
#include "rom/replacement_file.h"
#include "rom/rom_view.h"

namespace kestrel {

// The whole file for a w x h frame (w, h tile-aligned): headers, the 16 colours of
// `paletteBytes` (32 bytes as the ROM stores them), the zero area to offset 373 and the tile
// bytes of `tiles` (w * h / 2) with their nibbles swapped, bottom image row first.
std::vector<std::uint8_t> ComposeBitmap(std::span<const std::uint8_t> paletteBytes,
                                        std::span<const std::uint8_t> tiles, std::int64_t width,
                                        std::int64_t height);

// A frame as the ROM holds it: its sprite's 16 stored colours and its tile bytes. Throws
// KestrelError for a frame that is not tile-aligned or a range outside the file, checked before
// anything is allocated.
struct FramePicture {
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> tiles;
};
FramePicture ReadFramePicture(const RomView& rom, const FramePlace& place);

// Reads the frame's tiles and colours from the ROM and writes them as a file of `type`,
// replacing a file of that name only once the new one is complete. A frame that is not
// tile-aligned, a range outside the ROM, the ROM itself as target or a failed write gives the
// message and leaves any existing file as it was and no temporary file behind.
std::optional<Message> ExportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, const FramePlace& place,
                                    ImageFileType type,
                                    const FileOperations& files = PosixFileOperations());
// The same from a view of the ROM the caller holds for its command; with
// Durability::SyncedByCaller the caller syncs the folder's file system before it reports success.
std::optional<Message> ExportBitmap(const std::filesystem::path& bitmapPath, const RomView& rom,
                                    const FramePlace& place, ImageFileType type,
                                    Durability durability,
                                    const FileOperations& files = PosixFileOperations());

}  // namespace kestrel
