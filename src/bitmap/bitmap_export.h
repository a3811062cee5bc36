#pragma once
// The export of one frame as a 16-colour bitmap or an indexed PNG file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/bitmap_format.h"
#include "bitmap/image_format.h"
#include "rom/frame_place.h"
#include "rom/message.h"
#include "rom/replacement_file.h"
#include "rom/rom_view.h"

namespace kestrel {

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
