/*
 * Builds a complete BMP in memory and writes it out in one step. Headers allocates the zeroed
 * buffer and fills the fields both depths share, using Put for the numbers; each writer then adds
 * its pixels, and the 4-bit one its palette, before WriteBytes. Header fields that are not set
 * stay zero.
 */
#include "support_bitmap_file.h"

#include "support/fixture.h"

namespace kestrel::test {
namespace {

// Stores the low byte first, as BMP requires: 118 in four bytes becomes 76 00 00 00. The buffer
// must already reach offset + size.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> Headers(int width, int height, int bitCount, std::uint32_t pixelOffset,
                                  std::uint32_t imageSize) {
    std::vector<std::uint8_t> bytes(pixelOffset + imageSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    Put(bytes, 10, pixelOffset, 4);
    Put(bytes, 14, 40, 4);
    Put(bytes, 18, static_cast<std::uint32_t>(width), 4);
    Put(bytes, 22, static_cast<std::uint32_t>(height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, static_cast<std::uint32_t>(bitCount), 2);
    Put(bytes, 34, imageSize, 4);
    return bytes;
}

}  // namespace

void WriteBitmap4(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint8_t>& pixels,
                  const std::array<BitmapColor, 16>& colors) {
    // Two pixels share a byte and rows are padded to four bytes: width 16 gives 8, width 18 gives
    // 9 padded to 12. The width must be even, since pixels are read in pairs.
    const int rowBytes = (width / 2 + 3) / 4 * 4;
    std::vector<std::uint8_t> bytes = Headers(width, height, 4, 118, rowBytes * height);
    Put(bytes, 46, 16, 4);
    for (int i = 0; i < 16; ++i) {
        bytes[54 + 4 * i] = colors[i].blue;
        bytes[55 + 4 * i] = colors[i].green;
        bytes[56 + 4 * i] = colors[i].red;
    }
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first, so with 16 x 32 pixels the top
        // row starts at 118 + 31 * 8 = 366.
        const std::size_t row = 118 + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; x += 2) {
            bytes[row + x / 2] =
                static_cast<std::uint8_t>(pixels[y * width + x] << 4 | pixels[y * width + x + 1]);
        }
    }
    WriteBytes(file, bytes);
}

void WriteBitmap24(const std::filesystem::path& file, int width, int height, BitmapColor color) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bytes = Headers(width, height, 24, 54, rowBytes * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y) * rowBytes + 3 * x;
            bytes[at] = color.blue;
            bytes[at + 1] = color.green;
            bytes[at + 2] = color.red;
        }
    }
    WriteBytes(file, bytes);
}

}  // namespace kestrel::test
