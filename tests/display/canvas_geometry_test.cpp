/*
 * Checks the arithmetic that turns mouse positions into cells of 16 units, at the edges and for
 * values that are huge, negative or not a number.
 */
#include "display/canvas_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel {
namespace {

TEST(GridStep, RoundsHalvesToEvenThenTruncatesTowardZero) {
    // The position is rounded to a whole number before the division by 16: 15.5 becomes 16 and
    // gives 1, 127.5 becomes 128 and gives 8. The division drops the fraction, so -15 gives 0.
    const std::pair<float, std::int32_t> cases[] = {
        {0.0f, 0},    {15.0f, 0},   {-15.0f, 0},  {15.4f, 0},     {15.5f, 1},  {16.0f, 1},
        {47.5f, 3},   {31.5f, 2},   {127.0f, 7},  {127.5f, 8},    {128.0f, 8}, {130.0f, 8},
        {-15.5f, -1}, {-16.0f, -1}, {-31.5f, -2}, {4095.5f, 256},
    };
    for (const auto& [v, step] : cases) {
        EXPECT_EQ(GridStep(v), step) << v;
    }
    // Values beyond 32 bits are held at the limits before the division; NaN has no step at all.
    EXPECT_EQ(GridStep(1e30f), std::numeric_limits<std::int32_t>::max() / 16);
    EXPECT_EQ(GridStep(-1e30f), std::numeric_limits<std::int32_t>::min() / 16);
    EXPECT_EQ(GridStep(std::nanf("")), std::nullopt);
}

TEST(GridStep, ClampedToTheCellsOfAView) {
    // The result stays from 0 to count - 1: 40 is step 2, held at 1 in a view of two cells. NaN
    // and a count of zero or less give 0.
    const std::tuple<float, std::int32_t, std::int32_t> cases[] = {
        {20.0f, 2, 1},         {40.0f, 2, 1}, {-40.0f, 2, 0}, {1e30f, 8, 7},
        {std::nanf(""), 8, 0}, {50.0f, 0, 0}, {50.0f, -3, 0},
    };
    for (const auto& [v, count, cell] : cases) {
        EXPECT_EQ(ClampedGridStep(v, count), cell) << v << " of " << count;
    }
}

TEST(InsideCanvas, AcceptsTheWholeCanvasAndNothingBeyond) {
    // 127.5 is outside because it rounds to column 8. -0.01 is outside although its step is 0, so
    // the step alone cannot tell whether a position is on the canvas.
    const std::tuple<float, float, bool> cases[] = {
        {0.0f, 0.0f, true},    {127.0f, 127.0f, true}, {127.0f, 0.0f, true},
        {127.5f, 0.0f, false}, {0.0f, 127.5f, false},  {128.0f, 5.0f, false},
        {-0.5f, 5.0f, false},  {5.0f, -0.01f, false},  {std::nanf(""), 5.0f, false},
    };
    for (const auto& [x, y, inside] : cases) {
        EXPECT_EQ(InsideCanvas(x, y), inside) << x << ", " << y;
    }
}

}  // namespace
}  // namespace kestrel
