#pragma once
// GBA colours as the ROM stores them (red bits 0-4, green 5-9, blue 10-14, bit 15 ignored)
// turned into the two 32-bit forms the display needs.

#include <cstdint>

namespace kestrel {

// A 5-bit component scaled to 8 bits: c / 31 * 255, rounded to the nearest integer.
std::uint8_t ScaleComponent(int component5);

// DIB pixel 0x00RRGGBB (blue in the low byte), for everything drawn as an image.
std::int32_t GbaColorToDib(std::int16_t color);
// Screen colour 0x00BBGGRR (red in the low byte), for the swatches' background colours.
std::int32_t GbaColorToRgb(std::int16_t color);

// A chosen 8-bit colour in the game's 15-bit form, by the bitmap import's rule (each component
// divided by 8), with bit 15 taken over from the colour it replaces.
std::int16_t ReducedGbaColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::int16_t replaced);

}  // namespace kestrel
