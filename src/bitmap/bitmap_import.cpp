#include "bitmap/bitmap_import.h"

#include <new>
#include <string>
#include <vector>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/rom_writer.h"

namespace kestrel {

namespace {

// Refusals of the bitmap itself; the boundary turns them into "Error during bitmap loading."
[[noreturn]] void RefuseBitmap(std::string reason) {
    throw KestrelError(ErrorKind::InvalidBitmap, std::move(reason));
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + " bytes";
}

// What both writers need of any bitmap: an uncompressed 16-colour file with a whole header.
BitmapHeader ReadUsableHeader(const BoundedFile& bitmap) {
    const BitmapHeader header = ReadBitmapHeader(bitmap);
    if (header.fileSize < kBitmapHeadersSize) {
        RefuseBitmap("The file is " + Bytes(header.fileSize) + " long, too short for a bitmap's " +
                     Bytes(kBitmapHeadersSize) + " of headers.");
    }
    if (!header.hasSignature) {
        RefuseBitmap("The file is not a bitmap: it does not start with \"BM\".");
    }
    if (header.biSize < kInfoHeaderSize) {
        RefuseBitmap("The bitmap's information header is " + Bytes(header.biSize) +
                     " long; this program reads headers of " + Bytes(kInfoHeaderSize) +
                     " or more.");
    }
    if (header.biBitCount != 4) {
        RefuseBitmap("The bitmap has " + std::to_string(header.biBitCount) +
                     " bits per pixel; only 16-colour (4-bit) bitmaps can be imported.");
    }
    if (header.biCompression != 0) {
        RefuseBitmap("The bitmap is compressed (biCompression " +
                     std::to_string(header.biCompression) +
                     "); only uncompressed bitmaps can be imported.");
    }
    return header;
}

void RequireInside(const BitmapHeader& header, std::int64_t offset, std::int64_t length,
                   const char* part) {
    if (offset + length > header.fileSize) {
        RefuseBitmap("The bitmap file is " + Bytes(header.fileSize) + " long; its " + part +
                     " need " + Bytes(length) + " from offset " + std::to_string(offset) + ".");
    }
}

// The frame's tile bytes from the bitmap's pixel rows.
std::vector<std::uint8_t> ReadImageTiles(const std::filesystem::path& bitmapPath,
                                         std::int16_t WidthB, std::int16_t HeightB) {
    RequireTileAlignedFrame(WidthB, HeightB);
    const std::int64_t byteCount = FrameByteCount(WidthB, HeightB);
    const BoundedFile bitmap(bitmapPath, BoundedFile::Mode::Read);
    const BitmapHeader header = ReadUsableHeader(bitmap);
    if (header.biHeight == -HeightB && header.biWidth == WidthB) {
        RefuseBitmap(
            "The bitmap is stored top row first (negative height); only bitmaps stored bottom "
            "row first can be imported.");
    }
    if (header.biWidth != WidthB || header.biHeight != HeightB) {
        RefuseBitmap("The bitmap is " + std::to_string(header.biWidth) + " x " +
                     std::to_string(header.biHeight) + " pixels, the frame " +
                     std::to_string(WidthB) + " x " + std::to_string(HeightB) + ".");
    }
    if (header.bfOffBits < kFileHeaderSize + header.biSize) {
        RefuseBitmap("The bitmap's pixel rows would start at offset " +
                     std::to_string(header.bfOffBits) + ", inside its headers.");
    }
    RequireInside(header, header.bfOffBits, byteCount, "pixel rows");
    // Sized only now that the file is known to hold that many bytes.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(byteCount));
    bitmap.Read(header.bfOffBits, rows);
    std::vector<std::uint8_t> tiles(rows.size());
    for (std::int64_t n = 0; n < byteCount; ++n) {
        const std::uint8_t b =
            rows[static_cast<std::size_t>(TileByteToPixelDataOffset(n, WidthB, HeightB))];
        tiles[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>((b << 4) | (b >> 4));
    }
    return tiles;
}

// The 16 stored colours, 32 bytes, from the bitmap's colour table.
std::vector<std::uint8_t> ReadPaletteColours(const std::filesystem::path& bitmapPath) {
    const BoundedFile bitmap(bitmapPath, BoundedFile::Mode::Read);
    const BitmapHeader header = ReadUsableHeader(bitmap);
    const std::uint32_t entries = header.biClrUsed == 0 ? kBitmapColorCount : header.biClrUsed;
    if (entries < kBitmapColorCount) {
        RefuseBitmap("The bitmap's colour table holds " + std::to_string(entries) +
                     " colours; a sprite's palette needs 16.");
    }
    const std::int64_t tableOffset = kFileHeaderSize + header.biSize;
    RequireInside(header, tableOffset, 4 * kBitmapColorCount, "16 colours");
    std::vector<std::uint8_t> table(4 * kBitmapColorCount);
    bitmap.Read(tableOffset, table);
    std::vector<std::uint8_t> colours(2 * kBitmapColorCount);
    for (std::size_t i = 0; i < kBitmapColorCount; ++i) {
        const std::uint16_t stored =
            BmpEntryToGbaColor(table[4 * i], table[4 * i + 1], table[4 * i + 2]);
        colours[2 * i] = static_cast<std::uint8_t>(stored);
        colours[2 * i + 1] = static_cast<std::uint8_t>(stored >> 8);
    }
    return colours;
}

template <typename Work>
std::optional<Message> AtBoundary(const char* procedure, const StringTable& strings, Work work) {
    try {
        work();
        return std::nullopt;
    } catch (const KestrelError& error) {
        if (error.Kind() == ErrorKind::InvalidBitmap) {
            return BitmapLoadingError(strings, error.Detail());
        }
        return BitmapProcedureFailure(error, procedure);
    } catch (const std::bad_alloc&) {
        return BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), procedure);
    }
}

}  // namespace

std::optional<Message> ImportBitmapImage(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& romPath,
                                         std::int32_t SpriteOff, std::int16_t WidthB,
                                         std::int16_t HeightB, const StringTable& strings,
                                         const WritePolicy& writes) {
    return AtBoundary("ImportBitmapImage", strings, [&] {
        const RomRange write{SpriteOff, ReadImageTiles(bitmapPath, WidthB, HeightB)};
        WriteRomRanges(romPath, std::span(&write, 1), writes);
    });
}

std::optional<Message> ImportBitmapPalette(const std::filesystem::path& romPath,
                                           std::int32_t paletteOffset,
                                           const std::filesystem::path& bitmapPath,
                                           const StringTable& strings, const WritePolicy& writes) {
    return AtBoundary("ImportBitmapPalette", strings, [&] {
        const RomRange write{paletteOffset, ReadPaletteColours(bitmapPath)};
        WriteRomRanges(romPath, std::span(&write, 1), writes);
    });
}

std::optional<Message> ImportBitmap(const std::filesystem::path& bitmapPath,
                                    const std::filesystem::path& romPath, std::int32_t SpriteOff,
                                    std::int16_t WidthB, std::int16_t HeightB,
                                    std::int32_t PaletteOffset, ImportParts parts,
                                    const StringTable& strings, const WritePolicy& writes) {
    return AtBoundary("ImportBitmap", strings, [&] {
        std::vector<RomRange> ranges;
        if (parts.image) {
            ranges.push_back({SpriteOff, ReadImageTiles(bitmapPath, WidthB, HeightB)});
        }
        if (parts.palette) {
            ranges.push_back({PaletteOffset, ReadPaletteColours(bitmapPath)});
        }
        if (!ranges.empty()) {
            WriteRomRanges(romPath, ranges, writes);
        }
    });
}

}  // namespace kestrel
