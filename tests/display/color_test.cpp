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
    const std::pair<int, int> values[] = {{0, 0},    {1, 8},    {2, 16},   {3, 25},
                                          {15, 123}, {16, 132}, {30, 247}, {31, 255}};
    for (const auto& [c5, c8] : values) {
        EXPECT_EQ(ScaleComponent(c5), c8) << c5;
    }
}

}  // namespace
}  // namespace kestrel
