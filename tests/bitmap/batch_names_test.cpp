// The names import-all reads as frames: only plain numbers, so that no sign, padding or
// overflow can turn a name into another sprite's frame.
#include <gtest/gtest.h>

#include "bitmap/batch_import.h"

namespace kestrel {
namespace {

TEST(FrameNames, OnlyPlainDecimalNumbersNameAFrame) {
    const struct {
        const char* name;
        std::optional<std::int64_t> index;
        std::int64_t frame;
    } cases[] = {
        {"0_0.png", 0, 0},
        {"12_3.PNG", 12, 3},
        {"255_19.bmp", 255, 19},
        {"1_2.Bmp", 1, 2},
        {"-1_0.png", std::nullopt, 0},
        {"-256_0.png", std::nullopt, 0},
        {"0_-1.png", std::nullopt, 0},
        {"+1_0.png", std::nullopt, 0},
        {"007_0.png", std::nullopt, 0},
        {"0_01.png", std::nullopt, 0},
        {"1 _0.png", std::nullopt, 0},
        {"1_0_2.png", std::nullopt, 0},
        {"_0.png", std::nullopt, 0},
        {"1_.png", std::nullopt, 0},
        {"1_0.gif", std::nullopt, 0},
        {"1_0", std::nullopt, 0},
        {"\xD9\xA1_0.png", std::nullopt, 0},  // an Arabic-Indic digit one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseFrameName(c.name);
        ASSERT_EQ(parsed.has_value(), c.index.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->index, *c.index);
            EXPECT_EQ(parsed->frame, c.frame);
        }
    }
    // Past any limit, whatever the width of an integer: never wrapped round to a small number.
    for (const char* huge :
         {"4294967296_0.png", "18446744073709551616_0.png", "99999999999999999999999999_0.png"}) {
        SCOPED_TRACE(huge);
        const auto parsed = ParseFrameName(huge);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_GT(parsed->index, 0xFFFF);
    }
}

}  // namespace
}  // namespace kestrel
