/*
 * Exports one frame in three steps: read its colours and tile bytes from a ROM view, let the
 * chosen format compose the whole file in memory, then write it. Both public overloads share one
 * routine and differ in whether they open the ROM themselves or borrow the caller's view. That
 * routine is where exceptions end and become messages.
 */
#include "bitmap/bitmap_export.h"

#include <new>

#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "rom/error.h"

namespace kestrel {

namespace {

std::vector<std::uint8_t> ReadRange(const RomView& rom, std::int64_t offset, std::int64_t length) {
    // Checked before the buffer exists, so a wild header cannot make a huge allocation.
    if (offset < 0) {
        throw KestrelError(ErrorKind::OffsetOutsideFile, "offset " + std::to_string(offset));
    }
    if (!rom.Contains(offset, length)) {
        throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(offset));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    rom.Read(offset, bytes);
    return bytes;
}

}  // namespace

FramePicture ReadFramePicture(const RomView& rom, const FramePlace& place) {
    // This comes first because the byte count below is worked out from the width and height: a 16
    // x 32 frame takes 256 bytes at two pixels per byte.
    RequireTileAlignedFrame(place.width, place.height);
    return {ReadRange(rom, place.paletteOffset, 2 * kBitmapColorCount),
            ReadRange(rom, place.graphicsOffset, FrameByteCount(place.width, place.height))};
}

namespace {

// viewOf is called inside the try block, so a ROM that cannot be opened is reported as a message
// like any other failure. Exceptions other than KestrelError and bad_alloc still reach the caller.
template <typename ViewOf>
std::optional<Message> ExportAtBoundary(const std::filesystem::path& bitmapPath,
                                        const std::filesystem::path& romPath,
                                        const FramePlace& place, ImageFileType type,
                                        Durability durability, const FileOperations& files,
                                        ViewOf viewOf) {
    constexpr const char* kProcedure = "ExportBitmap";
    try {
        std::vector<std::uint8_t> file;
        {
            // The inner scope frees the colour and tile buffers before the write begins; only the
            // composed file stays in memory.
            const FramePicture frame = ReadFramePicture(viewOf(), place);
            file = FormatOf(type).Compose(frame.colours, frame.tiles, place.width, place.height);
        }
        WriteImageFile(bitmapPath, romPath, file, files, durability);
        return std::nullopt;
    } catch (const KestrelError& error) {
        return BitmapProcedureFailure(error, kProcedure);
    } catch (const std::bad_alloc&) {
        return BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), kProcedure);
    }
}

}  // namespace

std::optional<Message> ExportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, const FramePlace& place,
                                    ImageFileType type, const FileOperations& files) {
    // The view lives here, outside the lambda, because the lambda returns a reference to it that
    // must stay valid while the frame is read.
    std::optional<RomView> view;
    return ExportAtBoundary(bitmapPath, romPath, place, type, Durability::SyncedEach, files,
                            [&]() -> const RomView& { return view.emplace(romPath); });
}

std::optional<Message> ExportBitmap(const std::filesystem::path& bitmapPath, const RomView& rom,
                                    const FramePlace& place, ImageFileType type,
                                    Durability durability, const FileOperations& files) {
    return ExportAtBoundary(bitmapPath, rom.Path(), place, type, durability, files,
                            [&]() -> const RomView& { return rom; });
}

}  // namespace kestrel
