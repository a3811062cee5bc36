#pragma once
// Reading a bitmap file's 14-byte file header and 40-byte information header.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

class BoundedFile;

// The header fields as stored. A field that the file is too short to hold reads 0.
struct BitmapHeader {
    std::int64_t fileSize = 0;
    bool hasSignature = false;  // the file starts with "BM"
    std::uint32_t bfOffBits = 0;
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biClrUsed = 0;
};

BitmapHeader ReadBitmapHeader(const BoundedFile& bitmap);
// The same from the file's bytes in memory.
BitmapHeader ParseBitmapHeader(std::span<const std::uint8_t> file);

// biHeight and biWidth; 0 when the file cannot be read or is too short to hold them.
std::int32_t ReadBitmapHeight(const std::filesystem::path& bitmapPath);
std::int32_t ReadBitmapWidth(const std::filesystem::path& bitmapPath);

// 2^biBitCount in decimal, thousands grouped with `groupSeparator` (the caller's locale: the
// window passes the system's, the command-line tool ","): "16", "256", "16,777,216". "1" when
// the bit count cannot be read or its power is beyond any number the program handles.
std::string ReadBitmapColorCount(const std::filesystem::path& bitmapPath,
                                 std::string_view groupSeparator);

}  // namespace kestrel
