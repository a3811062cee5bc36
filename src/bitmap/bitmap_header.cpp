/*
 * Turns the first 54 bytes of a bitmap into header fields, with one decoder for both an open file
 * and bytes in memory. Values are passed on as found; judging them is left to the caller. The
 * queries that take a path open the file on each call and answer a KestrelError with a fallback
 * value.
 */
#include "bitmap/bitmap_header.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "bitmap/bitmap_layout.h"
#include "rom/bounded_file.h"
#include "rom/error.h"

namespace kestrel {

namespace {

// Beyond this the power is no longer a finite double.
constexpr int kLargestCountableBitCount = 1023;

// A field that is only partly available reads 0 as a whole, never as a partial number. The loop
// runs from the last byte down because the lowest byte is stored first: 10 00 gives 16.
std::uint32_t Field(std::span<const std::uint8_t> bytes, std::int64_t available,
                    std::int64_t offset, int size) {
    if (offset + size > available) {
        return 0;
    }
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[static_cast<std::size_t>(offset + i)];
    }
    return value;
}

std::string GroupThousands(const std::string& digits, std::string_view separator) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups form from the right: "16777216" gets
        // separators before its third and sixth digits. The test on i keeps "256" from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += separator;
        }
        grouped += digits[i];
    }
    return grouped;
}

template <typename Value, typename Reader>
Value ReadOrDefault(const std::filesystem::path& bitmapPath, Value fallback, Reader reader) {
    try {
        const BoundedFile bitmap(bitmapPath, BoundedFile::Mode::Read);
        return reader(ReadBitmapHeader(bitmap));
    } catch (const KestrelError&) {
        return fallback;
    }
}

// `bytes` holds the start of a file of `fileSize` bytes, as much of the headers as it has.
BitmapHeader HeaderFrom(std::span<const std::uint8_t> bytes, std::int64_t fileSize) {
    // The span may be a whole file or just its start, which is why the true size is passed
    // separately.
    const std::int64_t available =
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), kBitmapHeadersSize);
    BitmapHeader header;
    header.fileSize = fileSize;
    header.hasSignature = available >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    header.bfOffBits = Field(bytes, available, kBfOffBits, 4);
    header.biSize = Field(bytes, available, kBiSize, 4);
    header.biWidth = static_cast<std::int32_t>(Field(bytes, available, kBiWidth, 4));
    // The cast keeps the sign: a stored 0xFFFFFFE0 is a height of -32.
    header.biHeight = static_cast<std::int32_t>(Field(bytes, available, kBiHeight, 4));
    header.biBitCount = static_cast<std::uint16_t>(Field(bytes, available, kBiBitCount, 2));
    header.biCompression = Field(bytes, available, kBiCompression, 4);
    header.biClrUsed = Field(bytes, available, kBiClrUsed, 4);
    return header;
}

}  // namespace

BitmapHeader ReadBitmapHeader(const BoundedFile& bitmap) {
    std::array<std::uint8_t, kBitmapHeadersSize> bytes{};
    // Asks for no more than the file has, so a short file yields zero fields and not a failed
    // read.
    const std::int64_t available = std::min<std::int64_t>(bitmap.Size(), kBitmapHeadersSize);
    bitmap.Read(0, std::span(bytes).first(static_cast<std::size_t>(available)));
    return HeaderFrom(std::span(bytes).first(static_cast<std::size_t>(available)), bitmap.Size());
}

BitmapHeader ParseBitmapHeader(std::span<const std::uint8_t> file) {
    return HeaderFrom(file, static_cast<std::int64_t>(file.size()));
}

std::int32_t ReadBitmapHeight(const std::filesystem::path& bitmapPath) {
    return ReadOrDefault(bitmapPath, std::int32_t{0},
                         [](const BitmapHeader& h) { return h.biHeight; });
}

std::int32_t ReadBitmapWidth(const std::filesystem::path& bitmapPath) {
    return ReadOrDefault(bitmapPath, std::int32_t{0},
                         [](const BitmapHeader& h) { return h.biWidth; });
}

std::string ReadBitmapColorCount(const std::filesystem::path& bitmapPath,
                                 std::string_view groupSeparator) {
    // Both an unreadable file and a bit count above the limit give 0 here, and 2^0 prints as "1".
    const int bitCount = ReadOrDefault(bitmapPath, 0, [](const BitmapHeader& h) {
        return h.biBitCount <= kLargestCountableBitCount ? int{h.biBitCount} : 0;
    });
    // A power of two is exact as a double, and %.0f prints its exact decimal digits.
    std::array<char, 400> digits{};
    // The largest power, 2^1023, has 308 digits and fits the buffer with its terminator.
    std::snprintf(digits.data(), digits.size(), "%.0f", std::ldexp(1.0, bitCount));
    return GroupThousands(digits.data(), groupSeparator);
}

}  // namespace kestrel
