// The 16-colour Windows bitmap behind the image-format interface: the export's own layout out,
// and other programs' uncompressed 4-bit bitmaps in.

#include <string>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/image_format.h"
#include "rom/error.h"

namespace kestrel {

namespace {

[[noreturn]] void RefuseBitmap(std::string reason) {
    throw KestrelError(ErrorKind::InvalidBitmap, std::move(reason));
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + " bytes";
}

// What both parts need of any bitmap: an uncompressed 16-colour file with a whole header.
BitmapHeader ReadUsableHeader(std::span<const std::uint8_t> file) {
    const BitmapHeader header = ParseBitmapHeader(file);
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

// Empty when [offset, offset + length) lies inside the file.
std::string OutsideRefusal(const BitmapHeader& header, std::int64_t offset, std::int64_t length,
                           const char* part) {
    if (offset + length <= header.fileSize) {
        return {};
    }
    return "The bitmap file is " + Bytes(header.fileSize) + " long; its " + part + " need " +
           Bytes(length) + " from offset " + std::to_string(offset) + ".";
}

// The tile bytes from the pixel rows, or why they cannot be taken.
std::string DecodeImage(std::span<const std::uint8_t> file, const BitmapHeader& header,
                        const PictureRequest& request, DecodedPicture& picture) {
    const std::int64_t width = header.biWidth;
    const std::int64_t height = header.biHeight;
    if (FitsRequest(width, -height, request)) {
        return "The bitmap is stored top row first (negative height); only bitmaps stored bottom "
               "row first can be imported.";
    }
    if (!FitsRequest(width, height, request)) {
        return SizeRefusal("bitmap", width, height, request);
    }
    if (header.bfOffBits < kFileHeaderSize + header.biSize) {
        return "The bitmap's pixel rows would start at offset " + std::to_string(header.bfOffBits) +
               ", inside its headers.";
    }
    const std::int64_t byteCount = FrameByteCount(width, height);
    if (std::string outside = OutsideRefusal(header, header.bfOffBits, byteCount, "pixel rows");
        !outside.empty()) {
        return outside;
    }
    // Sized only now that the file is known to hold that many bytes.
    const std::span<const std::uint8_t> rows =
        file.subspan(header.bfOffBits, static_cast<std::size_t>(byteCount));
    picture.width = width;
    picture.height = height;
    picture.tiles.resize(rows.size());
    for (std::int64_t n = 0; n < byteCount; ++n) {
        const std::uint8_t b =
            rows[static_cast<std::size_t>(TileByteToPixelDataOffset(n, width, height))];
        picture.tiles[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>((b << 4) | (b >> 4));
    }
    return {};
}

// The 16 stored colours from the colour table, or why they cannot be taken.
std::string DecodePalette(std::span<const std::uint8_t> file, const BitmapHeader& header,
                          DecodedPicture& picture) {
    const std::uint32_t entries = header.biClrUsed == 0 ? kBitmapColorCount : header.biClrUsed;
    if (entries < kBitmapColorCount) {
        return "The bitmap's colour table holds " + std::to_string(entries) +
               " colours; a sprite's palette needs 16.";
    }
    const std::int64_t tableOffset = kFileHeaderSize + header.biSize;
    if (std::string outside =
            OutsideRefusal(header, tableOffset, 4 * kBitmapColorCount, "16 colours");
        !outside.empty()) {
        return outside;
    }
    const std::span<const std::uint8_t> table =
        file.subspan(static_cast<std::size_t>(tableOffset), 4 * kBitmapColorCount);
    for (std::size_t i = 0; i < kBitmapColorCount; ++i) {
        const std::uint16_t stored =
            BmpEntryToGbaColor(table[4 * i], table[4 * i + 1], table[4 * i + 2]);
        picture.colours[2 * i] = static_cast<std::uint8_t>(stored);
        picture.colours[2 * i + 1] = static_cast<std::uint8_t>(stored >> 8);
    }
    return {};
}

class BitmapFileFormat final : public ImageFormat {
  public:
    std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> colours,
                                      std::span<const std::uint8_t> tiles, std::int64_t width,
                                      std::int64_t height) const override {
        return ComposeBitmap(colours, tiles, width, height);
    }

    bool MatchesCurrentColours() const override { return false; }

    DecodedPicture Decode(std::span<const std::uint8_t> file,
                          const PictureRequest& request) const override {
        const BitmapHeader header = ReadUsableHeader(file);
        DecodedPicture picture;
        picture.imageRefusal = DecodeImage(file, header, request, picture);
        picture.paletteRefusal = DecodePalette(file, header, picture);
        return picture;
    }
};

}  // namespace

const ImageFormat& BitmapFormat() {
    static const BitmapFileFormat format;
    return format;
}

}  // namespace kestrel
