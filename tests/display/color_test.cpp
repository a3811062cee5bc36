/*
 * Checks the conversions between 15-bit GBA colours and the 32-bit values used for display, in
 * both directions. The tables pin the channel order and the rounding with worked values. The last
 * test also sends shown colours back through the reduction, so scaling up and cutting down must
 * stay inverse to each other.
 */
#include "display/color.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ColorConversion, TableOfTellingColours) {
    struct Case {
        std::uint16_t gba;
        std::int32_t dib;
        std::int32_t rgb;
    };
    // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14, so 0x001F fills the lowest
    // byte of `rgb` but the third byte of `dib`. Rows with bit 15 set expect the result they would
    // have without it.
    const Case cases[] = {
        {0x7FFF, 0x00FFFFFF, 0x00FFFFFF}, {0x0000, 0, 0},
        {0x001F, 0x00FF0000, 0x000000FF}, {0x7C00, 0x000000FF, 0x00FF0000},
        {0x03E0, 0x0000FF00, 0x0000FF00}, {0x0421, 0x00080808, 0x00080808},
        {0x5294, 0x00A5A5A5, 0x00A5A5A5}, {0x801F, 0x00FF0000, 0x000000FF},
        {0xFFFF, 0x00FFFFFF, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        const auto color = static_cast<std::int16_t>(c.gba);
        EXPECT_EQ(GbaColorToDib(color), c.dib) << std::hex << c.gba;
        EXPECT_EQ(GbaColorToRgb(color), c.rgb) << std::hex << c.gba;
    }
}

TEST(ColorConversion, ComponentScaling) {
    // The values are c5 * 255 / 31 rounded to nearest: 3 gives 24.68 and so 25, where a plain
    // shift by three would give 24.
    const std::pair<int, int> values[] = {{0, 0},    {1, 8},    {2, 16},   {3, 25},
                                          {15, 123}, {16, 132}, {30, 247}, {31, 255}};
    for (const auto& [c5, c8] : values) {
        EXPECT_EQ(ScaleComponent(c5), c8) << c5;
    }
}

// Each 8-bit component loses its low three bits; bit 15 follows the colour replaced.
TEST(ColorConversion, ChosenColourReducedToTheStoredForm) {
    const struct {
        std::uint8_t r, g, b;
        std::uint16_t replaced, stored;
    } cases[] = {
        {255, 255, 255, 0x0000, 0x7FFF}, {0, 0, 0, 0x7FFF, 0x0000},       {255, 0, 0, 0, 0x001F},
        {0, 255, 0, 0, 0x03E0},          {0, 0, 255, 0, 0x7C00},          {7, 8, 15, 0, 0x0420},
        {16, 0, 0, 0x8000, 0x8002},      {255, 255, 255, 0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint16_t>(
                      ReducedGbaColor(c.r, c.g, c.b, static_cast<std::int16_t>(c.replaced))),
                  c.stored)
            << int{c.r} << ' ' << int{c.g} << ' ' << int{c.b};
    }
    // What the views show of a stored colour reduces back to it.
    for (int c = 0; c < 0x8000; c += 0x111) {
        // A component of 3 is shown as 25, and 25 >> 3 is 3 again.
        const std::int32_t rgb = GbaColorToRgb(static_cast<std::int16_t>(c));
        EXPECT_EQ(ReducedGbaColor(static_cast<std::uint8_t>(rgb & 0xFF),
                                  static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                                  static_cast<std::uint8_t>((rgb >> 16) & 0xFF), 0),
                  c);
    }
}

}  // namespace
}  // namespace kestrel
