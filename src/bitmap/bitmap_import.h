#pragma once
// The writers that carry an image file's pixels or colours into the ROM: the exact inverses of
// the export. A file named .png (any case) is read as a PNG, any other as a 16-colour bitmap.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "bitmap/image_format.h"
#include "rom/frame_place.h"
#include "rom/message.h"
#include "rom/rom_writer.h"
#include "rom/string_table.h"

namespace kestrel {

// The file's pixels become the frame's tiles at its graphics offset. Refused before any ROM
// byte is written, with string 4002 and a line saying what is wrong, when the file is not an
// image of exactly the frame's size that this program reads (for a bitmap: uncompressed, 4-bit,
// bottom-up, not shorter than its pixel rows); refused too for a frame that is not tile-aligned
// and for a target range that does not lie wholly inside the ROM.
std::optional<Message> ImportBitmapImage(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& romPath,
                                         const FramePlace& place, const StringTable& strings,
                                         const WritePolicy& writes = {});

// The file's 16 palette entries (a bitmap's colour table at 14 + biSize, a PNG's PLTE) become
// the 16 stored colours at the frame's palette offset (bit 15 clear). A table of fewer than 16
// entries, and a PNG without a palette, are refused, as are the files the image writer refuses
// for their kind or length.
std::optional<Message> ImportBitmapPalette(const std::filesystem::path& romPath,
                                           const FramePlace& place,
                                           const std::filesystem::path& bitmapPath,
                                           const StringTable& strings,
                                           const WritePolicy& writes = {});

// Each writes through WriteRomRanges with `writes`, so a failed write leaves the ROM as it was.

// Both parts, or either, as the import dialog's Save and `kestrel-cli import` choose them. Every
// chosen part is read and checked, and both target ranges are checked against the ROM, before
// the first byte is written: a refusal of either part leaves the ROM as it was.
// The image part of a palette file whose palette is not the sprite's is matched by colour,
// unless its indices are wanted as they are: with `byIndex`, or with the palette part, which
// makes the file's palette the sprite's in the file's order.
struct ImportParts {
    bool image = true;
    bool palette = false;
    bool byIndex = false;
};
std::optional<Message> ImportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, const FramePlace& place,
                                    ImportParts parts, const StringTable& strings,
                                    const WritePolicy& writes = {});

// ---- shared with the sheet and batch imports ----

// The format a file is read in: the one its extension names, else the default (the bitmap).
const ImageFormat& ReadFormatOf(const std::filesystem::path& file);

// Reads and decodes the file for frames of `place`'s size, up to `maxFrames` side by side, for
// `parts`. For the image part, pixels are matched against the colours now at the place's
// palette offset, which is read first unless no pixel needs it.
// Throws KestrelError (InvalidBitmap for a file refused as a whole).
DecodedPicture ReadPicture(const std::filesystem::path& file, const std::filesystem::path& romPath,
                           const FramePlace& place, std::int64_t maxFrames, ImportParts parts);

// The part's bytes; throws KestrelError InvalidBitmap with the part's refusal.
const std::vector<std::uint8_t>& ImageOf(const DecodedPicture& picture);
std::vector<std::uint8_t> PaletteOf(const DecodedPicture& picture);

// What an import routine returns for a failure thrown by `work`: string 4002 and the reason for
// a refused file, else the procedure-failure message naming `procedure`.
std::optional<Message> ImportBoundary(const char* procedure, const StringTable& strings,
                                      const std::function<void()>& work);

}  // namespace kestrel
