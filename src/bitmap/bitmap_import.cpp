/*
 * Carries a picture file's pixels, its palette or both into the ROM at a frame's offsets. The
 * three public imports differ only in the parts they ask for and meet in ImportFrame, which
 * decodes the file, collects the bytes of each wanted part in one RomEdit and commits it last. A
 * part's refusal travels inside DecodedPicture as text and becomes an exception only when that
 * part is asked for. ImportBoundary turns such exceptions into the message the caller gets back;
 * an empty optional means success.
 */
#include "bitmap/bitmap_import.h"

#include <new>
#include <string>

#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "rom/error.h"
#include "rom/rom_edit.h"
#include "rom/rom_view.h"

namespace kestrel {

const ImageFormat& ReadFormatOf(const std::filesystem::path& file) {
    const ImageFormat* format = FormatOfName(file);
    return format != nullptr ? *format : DefaultFormat();
}

DecodedPicture ReadPicture(const std::filesystem::path& file, const std::filesystem::path& romPath,
                           const FramePlace& place, std::int64_t maxFrames, ImportParts parts) {
    // Importing the palette implies byIndex: the file's palette becomes the sprite's, so matching
    // pixels against the old colours would give wrong indices.
    PictureRequest request{
        place.width, place.height, maxFrames, {}, parts.byIndex || parts.palette};
    const ImageFormat& format = ReadFormatOf(file);
    // The ROM is opened here only if the decoder may compare colours. Otherwise currentColours
    // stays all zero, so a format that matches even under byIndex must set matchesByColour.
    if (parts.image && (!request.byIndex || format.Description().matchesByColour)) {
        const RomView rom(romPath);
        if (!rom.Contains(place.paletteOffset, 32)) {
            throw KestrelError(ErrorKind::ReadPastEnd,
                               "offset " + std::to_string(place.paletteOffset));
        }
        rom.Read(place.paletteOffset, request.currentColours);
    }
    return format.Decode(ReadImageFile(file), request);
}

// The reference points into `picture`, which must outlive it; do not pass a temporary and keep the
// result.
const std::vector<std::uint8_t>& ImageOf(const DecodedPicture& picture) {
    if (!picture.imageRefusal.empty()) {
        throw KestrelError(ErrorKind::InvalidBitmap, picture.imageRefusal);
    }
    return picture.tiles;
}

// The colours are copied into a 32-byte vector, so this result does not depend on `picture`.
std::vector<std::uint8_t> PaletteOf(const DecodedPicture& picture) {
    if (!picture.paletteRefusal.empty()) {
        throw KestrelError(ErrorKind::InvalidBitmap, picture.paletteRefusal);
    }
    return {picture.colours.begin(), picture.colours.end()};
}

std::optional<Message> ImportBoundary(const char* procedure, const StringTable& strings,
                                      const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const KestrelError& error) {
        // Only InvalidBitmap blames the picture file; any other kind, such as ReadPastEnd for a
        // palette offset outside the ROM, is reported as a failure of the procedure.
        if (error.Kind() == ErrorKind::InvalidBitmap) {
            return BitmapLoadingError(strings, error.Detail());
        }
        return BitmapProcedureFailure(error, procedure);
    } catch (const std::bad_alloc&) {
        return BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), procedure);
    }
}

namespace {

std::optional<Message> ImportFrame(const char* procedure, const std::filesystem::path& file,
                                   const std::filesystem::path& romPath, const FramePlace& place,
                                   ImportParts parts, const StringTable& strings,
                                   const WritePolicy& policy) {
    return ImportBoundary(procedure, strings, [&] {
        // With nothing chosen the import succeeds without opening either file.
        if (!parts.image && !parts.palette) {
            return;
        }
        // Checked before the file is read, and only for the image part: a palette has no tiles to
        // lay out.
        if (parts.image) {
            RequireTileAlignedFrame(place.width, place.height);
        }
        // A maxFrames of 1 asks for a picture exactly one frame wide, not a sheet.
        const DecodedPicture picture = ReadPicture(file, romPath, place, 1, parts);
        const RomView rom(romPath);
        RomEdit edit(rom);
        // ImageOf and PaletteOf may still throw here, which leaves before the commit, so a good
        // image is not written when the palette beside it is refused.
        if (parts.image) {
            edit.Add(rom, place.graphicsOffset, ImageOf(picture));
        }
        if (parts.palette) {
            edit.Add(rom, place.paletteOffset, PaletteOf(picture));
        }
        CommitRomEdit(romPath, edit, policy);
    });
}

}  // namespace

std::optional<Message> ImportBitmapImage(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& romPath,
                                         const FramePlace& place, const StringTable& strings,
                                         const WritePolicy& writes) {
    // A default ImportParts means image only, with colour matching allowed.
    return ImportFrame("ImportBitmapImage", bitmapPath, romPath, place, ImportParts{}, strings,
                       writes);
}

std::optional<Message> ImportBitmapPalette(const std::filesystem::path& romPath,
                                           const FramePlace& place,
                                           const std::filesystem::path& bitmapPath,
                                           const StringTable& strings, const WritePolicy& writes) {
    return ImportFrame("ImportBitmapPalette", bitmapPath, romPath, place,
                       ImportParts{false, true, false}, strings, writes);
}

std::optional<Message> ImportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, const FramePlace& place,
                                    ImportParts parts, const StringTable& strings,
                                    const WritePolicy& writes) {
    return ImportFrame("ImportBitmap", bitmapPath, romPath, place, parts, strings, writes);
}

}  // namespace kestrel
