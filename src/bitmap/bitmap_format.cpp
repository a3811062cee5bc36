// The 16-colour Windows bitmap behind the image-format interface: the export's own layout out,
// and other programs' uncompressed 4-bit bitmaps in.

#include "bitmap/bitmap_format.h"

#include <algorithm>
#include <string>

#include "bitmap/bitmap_color.h"
#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/image_format.h"
#include "bitmap/image_pixels.h"
#include "rom/error.h"

namespace kestrel {

namespace {

// Stores the low byte first, whatever the host's byte order; bits above the sixteenth are dropped.
// The vector must already reach past offset + 1, since nothing is appended.
void Put16(std::vector<std::uint8_t>& file, std::int64_t offset, std::uint32_t value) {
    const auto at = static_cast<std::size_t>(offset);
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Low half first, so 40 is written as 28 00 00 00.
void Put32(std::vector<std::uint8_t>& file, std::int64_t offset, std::uint32_t value) {
    Put16(file, offset, value & 0xFFFF);
    Put16(file, offset + 2, value >> 16);
}

}  // namespace

// Builds the file in a buffer of its final size and fills in fields by offset. The spans are
// indexed without a length check, so the caller must supply 32 palette bytes and width * height /
// 2 tile bytes.
std::vector<std::uint8_t> ComposeBitmap(std::span<const std::uint8_t> paletteBytes,
                                        std::span<const std::uint8_t> tiles, std::int64_t width,
                                        std::int64_t height) {
    const std::int64_t imageBytes = FrameByteCount(width, height);
    const std::int64_t fileSize = ExportedBitmapSize(width, height);
    // The zero fill matters: fields not set below, such as biCompression, the fourth byte of each
    // colour entry and the gap before the pixel rows, rely on it.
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

    // Two ROM bytes, low then high, become one four-byte entry, so colour 3 comes from bytes 6 and
    // 7 and lands 12 bytes into the table.
    for (std::size_t i = 0; i < kBitmapColorCount; ++i) {
        const auto [blue, green, red] =
            GbaColorBytesToBmpEntry(paletteBytes[2 * i], paletteBytes[2 * i + 1]);
        const auto entry = static_cast<std::size_t>(kBitmapColorTableOffset) + 4 * i;
        file[entry] = blue;
        file[entry + 1] = green;
        file[entry + 2] = red;
    }
    // The ROM keeps the left pixel in the low nibble, a bitmap keeps it in the high one: 0x21
    // (left 1, right 2) becomes 0x12. The target offset also changes, because tile order turns
    // into whole pixel rows with the bottom one first.
    for (std::int64_t n = 0; n < imageBytes; ++n) {
        const std::uint8_t b = tiles[static_cast<std::size_t>(n)];
        file[static_cast<std::size_t>(TileByteToBitmapOffset(n, width, height))] =
            static_cast<std::uint8_t>((b << 4) | (b >> 4));
    }
    return file;
}

namespace {

[[noreturn]] void RefuseBitmap(std::string reason) {
    throw KestrelError(ErrorKind::InvalidBitmap, std::move(reason));
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + " bytes";
}

// What both parts need of any bitmap: an uncompressed 16-colour file with a whole header.
BitmapHeader ReadUsableHeader(std::span<const std::uint8_t> file) {
    // Parsing itself refuses nothing, and fields beyond the end of a short file read 0. The length
    // is therefore tested first; otherwise a cut-off file would be refused for a misleading
    // reason, such as having 0 bits per pixel.
    const BitmapHeader header = ParseBitmapHeader(file);
    if (header.fileSize < kBitmapHeadersSize) {
        RefuseBitmap("The file is " + Bytes(header.fileSize) + " long, too short for a bitmap's " +
                     Bytes(kBitmapHeadersSize) + " of headers.");
    }
    if (!header.hasSignature) {
        RefuseBitmap("The file is not a bitmap: it does not start with \"BM\".");
    }
    // Longer headers are accepted because they begin with the same 40 bytes. The old 12-byte
    // header is refused: its width and height are 16-bit fields, so the offsets used here would
    // read the wrong values.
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
    // The sum is 64-bit, so a large 32-bit offset from the file cannot wrap round. With 32 bytes
    // needed from offset 118, a file of 150 bytes just passes.
    if (offset + length <= header.fileSize) {
        return {};
    }
    return "The bitmap file is " + Bytes(header.fileSize) + " long; its " + part + " need " +
           Bytes(length) + " from offset " + std::to_string(offset) + ".";
}

// The colour table's entries that lie inside the file, at most the 16 a 4-bit pixel can name.
std::vector<FileColour> ColourTable(std::span<const std::uint8_t> file,
                                    const BitmapHeader& header) {
    // A biClrUsed of 0 stands for the full table of 16. A count of 5 gives 5 entries and 256 is
    // cut to 16.
    const std::int64_t entries = header.biClrUsed == 0
                                     ? kBitmapColorCount
                                     : std::min<std::int64_t>(header.biClrUsed, kBitmapColorCount);
    // The table follows the information header, whose length varies: offset 54 after a 40-byte
    // header, 138 after a 124-byte one.
    const std::int64_t tableOffset = kFileHeaderSize + header.biSize;
    std::vector<FileColour> table;
    // An entry counts only if all four of its bytes are in the file, so the result can be shorter
    // than stated, or empty.
    for (std::int64_t i = 0; i < entries && tableOffset + 4 * (i + 1) <= header.fileSize; ++i) {
        const std::uint8_t* entry = &file[static_cast<std::size_t>(tableOffset + 4 * i)];
        // Entries are stored blue, green, red, hence the reversed indices; the fourth byte is not
        // used.
        table.push_back(FileColour{entry[2], entry[1], entry[0], false});
    }
    return table;
}

// The tile bytes from the pixel rows, or why they cannot be taken.
std::string DecodeImage(std::span<const std::uint8_t> file, const BitmapHeader& header,
                        std::span<const FileColour> table, const PictureRequest& request,
                        DecodedPicture& picture) {
    // Widened to 64 bits, so that negating even the lowest 32-bit height below cannot overflow.
    const std::int64_t width = header.biWidth;
    const std::int64_t height = header.biHeight;
    // Tested before the general size check so that a picture of the right size stored top row
    // first, say 16 x -32, gets a reason that names the row order and not its size.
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
    // Sized only now that the file is known to hold that many bytes. Rows of whole tiles need
    // no padding: each is width / 2 bytes, the bottom row first, the left pixel high.
    const std::span<const std::uint8_t> rows =
        file.subspan(header.bfOffBits, static_cast<std::size_t>(byteCount));
    // One byte per pixel, top row first, as opposed to the file's packed rows.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            // In an 8 x 8 picture the pixel x = 3, y = 0 is in the last stored row, at byte 7 * 4
            // + 1 = 29; x is odd, so its index is the low nibble.
            const std::uint8_t b =
                rows[static_cast<std::size_t>((height - 1 - y) * (width / 2) + x / 2)];
            indices[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(x % 2 == 0 ? b >> 4 : b & 0x0F);
        }
    }
    picture.width = width;
    picture.height = height;
    return TakeIndexedPixels(indices, table, request, picture);
}

// The 16 stored colours from the colour table, or why they cannot be taken.
std::string DecodePalette(const BitmapHeader& header, std::span<const FileColour> table,
                          DecodedPicture& picture) {
    // Counts what the header states, without the cap of 16, so a table of 256 colours passes and
    // its first 16 are taken.
    const std::uint32_t entries = header.biClrUsed == 0 ? kBitmapColorCount : header.biClrUsed;
    if (entries < kBitmapColorCount) {
        return "The bitmap's colour table holds " + std::to_string(entries) +
               " colours; a sprite's palette needs 16.";
    }
    // Once this passes, all 16 entries lie inside the file, so the table built earlier is
    // complete.
    if (std::string outside = OutsideRefusal(header, kFileHeaderSize + header.biSize,
                                             4 * kBitmapColorCount, "16 colours");
        !outside.empty()) {
        return outside;
    }
    StoreColours(table, picture);
    return {};
}

// Holds no state, so the single instance handed out by BitmapFormat can serve every caller.
class BitmapFileFormat final : public ImageFormat {
  public:
    std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> colours,
                                      std::span<const std::uint8_t> tiles, std::int64_t width,
                                      std::int64_t height) const override {
        return ComposeBitmap(colours, tiles, width, height);
    }

    const ImageFormatDescription& Description() const override {
        static const ImageFormatDescription description{
            .type = ImageFileType::Bitmap,
            .name = "bmp",
            .noun = "bitmap",
            .filter = "Bitmaps",
            .extensions = {".bmp"},
            .signature = "BM",
            .frame = true,
            .readsSheets = true,
            .writesSheets = false,
            .palette = true,
            .matchesByColour = false,
            .statesDepth = true,
        };
        return description;
    }

    // Each of the three calls opens the file anew and has its own fallback. For an unreadable file
    // the colour text is "1", which makes the last value false.
    std::optional<StatedPicture> ReadStated(const std::filesystem::path& file) const override {
        // Any other text, "256" or "16,777,216" alike, is not a 16-colour bitmap; the separator
        // therefore does not matter here. An unreadable file states 0 x 0.
        return StatedPicture{ReadBitmapWidth(file), ReadBitmapHeight(file),
                             ReadBitmapColorCount(file, ",") == "16"};
    }

    // A header that neither part can use throws. After that the parts are judged separately, an
    // empty refusal meaning the part was taken: a picture of the wrong size can still supply its
    // palette, and one with 5 colours can still supply its pixels.
    DecodedPicture Decode(std::span<const std::uint8_t> file,
                          const PictureRequest& request) const override {
        const BitmapHeader header = ReadUsableHeader(file);
        const std::vector<FileColour> table = ColourTable(file, header);
        DecodedPicture picture;
        picture.imageRefusal = DecodeImage(file, header, table, request, picture);
        picture.paletteRefusal = DecodePalette(header, table, picture);
        return picture;
    }
};

}  // namespace

const ImageFormat& BitmapFormat() {
    static const BitmapFileFormat format;
    return format;
}

}  // namespace kestrel
