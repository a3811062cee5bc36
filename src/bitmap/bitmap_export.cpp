#include "bitmap/bitmap_export.h"

#include <new>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "rom/error.h"

namespace kestrel {

namespace {

void Put16(std::vector<std::uint8_t>& file, std::int64_t offset, std::uint32_t value) {
    const auto at = static_cast<std::size_t>(offset);
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& file, std::int64_t offset, std::uint32_t value) {
    Put16(file, offset, value & 0xFFFF);
    Put16(file, offset + 2, value >> 16);
}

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

std::vector<std::uint8_t> ComposeBitmap(std::span<const std::uint8_t> paletteBytes,
                                        std::span<const std::uint8_t> tiles, std::int64_t width,
                                        std::int64_t height) {
    const std::int64_t imageBytes = FrameByteCount(width, height);
    const std::int64_t fileSize = ExportedBitmapSize(width, height);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(fileSize), 0);
    file[kBfType] = 'B';
    file[kBfType + 1] = 'M';
    Put32(file, kBfSize, static_cast<std::uint32_t>(fileSize));
    Put32(file, kBfOffBits, static_cast<std::uint32_t>(kBitmapPixelOffset));
    Put32(file, kBiSize, static_cast<std::uint32_t>(kInfoHeaderSize));
    Put32(file, kBiWidth, static_cast<std::uint32_t>(width));
    Put32(file, kBiHeight, static_cast<std::uint32_t>(height));
    Put16(file, kBiPlanes, 1);
    Put16(file, kBiBitCount, 4);
    Put32(file, kBiSizeImage, static_cast<std::uint32_t>(imageBytes));
    Put32(file, kBiClrUsed, static_cast<std::uint32_t>(kBitmapColorCount));

    for (std::size_t i = 0; i < kBitmapColorCount; ++i) {
        const auto [blue, green, red] =
            GbaColorBytesToBmpEntry(paletteBytes[2 * i], paletteBytes[2 * i + 1]);
        const auto entry = static_cast<std::size_t>(kBitmapColorTableOffset) + 4 * i;
        file[entry] = blue;
        file[entry + 1] = green;
        file[entry + 2] = red;
    }
    for (std::int64_t n = 0; n < imageBytes; ++n) {
        const std::uint8_t b = tiles[static_cast<std::size_t>(n)];
        file[static_cast<std::size_t>(TileByteToBitmapOffset(n, width, height))] =
            static_cast<std::uint8_t>((b << 4) | (b >> 4));
    }
    return file;
}

FramePicture ReadFramePicture(const RomView& rom, const FramePlace& place) {
    RequireTileAlignedFrame(place.width, place.height);
    return {ReadRange(rom, place.paletteOffset, 2 * kBitmapColorCount),
            ReadRange(rom, place.graphicsOffset, FrameByteCount(place.width, place.height))};
}

namespace {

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
