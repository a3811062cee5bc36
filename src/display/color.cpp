/*
 * Converts 15-bit ROM colours to 32-bit display colours and chosen colours back. Both display
 * forms share Components and differ only in which end red and blue go to.
 */
#include "display/color.h"

#include <cmath>

#include "rom/gba_color.h"

namespace kestrel {

std::uint8_t ScaleComponent(int component5) {
    // 31 gives 255, and 16 gives 131.6, so 132.
    return static_cast<std::uint8_t>(std::lround(static_cast<double>(component5) / 31.0 * 255.0));
}

namespace {

struct Rgb8 {
    std::int32_t r, g, b;
};

Rgb8 Components(std::int16_t color) {
    const auto c = static_cast<std::uint16_t>(color);
    return {ScaleComponent(c & 31), ScaleComponent((c >> 5) & 31), ScaleComponent((c >> 10) & 31)};
}

}  // namespace

std::int32_t GbaColorToDib(std::int16_t color) {
    const Rgb8 c = Components(color);
    // Pure red, 0x001F, becomes 0x00FF0000 here and 0x000000FF in GbaColorToRgb.
    return c.b + c.g * 256 + c.r * 65536;
}

std::int32_t GbaColorToRgb(std::int16_t color) {
    const Rgb8 c = Components(color);
    return c.r + c.g * 256 + c.b * 65536;
}

std::int16_t ReducedGbaColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::int16_t replaced) {
    const auto bit15 = static_cast<std::uint16_t>(static_cast<std::uint16_t>(replaced) & 0x8000);
    return static_cast<std::int16_t>(bit15 | GbaColorOfRgb(red, green, blue));
}

}  // namespace kestrel
