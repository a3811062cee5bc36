#pragma once
// Bitmap files made in code for the import scenarios: a 4-bit file in the layout the export
// writes, or a 24-bit one, with chosen pixels and colours.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrel::test {

struct BitmapColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// `pixels` holds one colour index (4-bit) per pixel, row-major from the top row.
void WriteBitmap4(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint8_t>& pixels,
                  const std::array<BitmapColor, 16>& colors);
// A 24-bit bitmap of the given size, every pixel `color`.
void WriteBitmap24(const std::filesystem::path& file, int width, int height, BitmapColor color);

}  // namespace kestrel::test
